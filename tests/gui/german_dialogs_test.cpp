// The window on a German desktop: this test runs under de_DE.UTF-8 (tests/CMakeLists.txt), loads
// Qt's translations as the program does at start, and finds the open-file dialog speaking German
// while it still offers the name chosen last and accepts a name that does not exist.

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include "tests/gui/modal_dialog.h"
#include "tests/support/test_support.h"
#include "ui/application.h"
#include "ui/main_form.h"
#include "ui/window_services.h"

namespace {

// The texts a user reads on `dialog`: its title, its labels, its push buttons and the entries of
// its file-type box, without the marks of their keyboard shortcuts.
QStringList VisibleTexts(const QFileDialog& dialog) {
  QStringList texts{dialog.windowTitle()};
  for (const auto* label : dialog.findChildren<QLabel*>()) {
    if (label->isVisible() && !label->text().isEmpty()) {
      texts << label->text();
    }
  }
  for (const auto* button : dialog.findChildren<QPushButton*>()) {
    if (button->isVisible()) {
      texts << button->text();
    }
  }
  const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  for (int k = 0; types != nullptr && k < types->count(); ++k) {
    texts << types->itemText(k);
  }
  return texts;
}

QPushButton* ButtonReading(const QFileDialog& dialog, const QString& text) {
  for (auto* button : dialog.findChildren<QPushButton*>()) {
    if (button->isVisible() && button->text().remove(QLatin1Char('&')) == text) {
      return button;
    }
  }
  return nullptr;
}

}  // namespace

class TGermanDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest finds initTestCase by this name.
  // NOLINTBEGIN(readability-identifier-naming)
  void initTestCase();
  void OpenFileDialogSpeaksGermanAndTakesNewName();
  // NOLINTEND(readability-identifier-naming)
};

void TGermanDialogsTest::initTestCase() {
  QCOMPARE(QLocale().language(), QLocale::German);
  QVERIFY2(InstallQtTranslations(), "qtbase_de.qm not found (package qt6-translations-l10n)");
}

void TGermanDialogsTest::OpenFileDialogSpeaksGermanAndTakesNewName() {
  TForm1 form;
  form.show();
  TTempDir folder;
  const QString fresh = QString::fromStdString(folder.File("neu.txt"));
  TOpenFileDialog& dialog = dynamic_cast<TOpenFileDialog&>(*form.dlg_DateiOeffnen);

  // The user reads the dialog, types a name that does not exist yet and presses "Öffnen".
  QStringList texts;
  WhenModalOpens([&](QWidget* modal) {
    auto* shown = qobject_cast<QFileDialog*>(modal);
    if (shown == nullptr) {
      modal->close();
      return;
    }
    texts = VisibleTexts(*shown);
    auto* name = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QPushButton* open = ButtonReading(*shown, QStringLiteral("Öffnen"));
    if (name == nullptr || open == nullptr) {
      modal->close();
      return;
    }
    name->setText(fresh);
    QTest::mouseClick(open, Qt::LeftButton);
  });
  const bool confirmed = dialog.Execute();
  texts.replaceInStrings(QStringLiteral("&"), QString());
  texts.sort();
  // The title and the accept button both read "Öffnen".
  QStringList german{"Öffnen", "Suchen in:", "Dateiname:",      "Dateien des Typs:",
                     "Öffnen", "Abbrechen",  "Alle Dateien (*)"};
  german.sort();
  QCOMPARE(texts, german);
  QVERIFY(confirmed);
  QCOMPARE(QString::fromStdString(dialog.FileName()), fresh);
  QVERIFY(!FileExists(dialog.FileName()));

  // The next time it offers that name; "Abbrechen" keeps it.
  QString offered;
  WhenModalOpens([&](QWidget* modal) {
    auto* shown = qobject_cast<QFileDialog*>(modal);
    QPushButton* cancel =
        shown == nullptr ? nullptr : ButtonReading(*shown, QStringLiteral("Abbrechen"));
    if (cancel == nullptr) {
      modal->close();
      return;
    }
    offered = shown->selectedFiles().value(0);
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  QVERIFY(!dialog.Execute());
  QCOMPARE(offered, fresh);
  QCOMPARE(QString::fromStdString(dialog.FileName()), fresh);
}

QTEST_MAIN(TGermanDialogsTest)
#include "german_dialogs_test.moc"
