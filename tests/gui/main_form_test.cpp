// The main window: its controls as designed, the keyboard, the Start button driving the Start
// command through a double of the open-file dialog, the error box and the decimal separator.

#include "ui/main_form.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QtTest>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/errors.h"
#include "platform/locale_settings.h"
#include "run/exact_in_process.h"
#include "tests/gui/modal_dialog.h"
#include "tests/support/test_support.h"
#include "ui/application.h"
#include "ui/report_job.h"
#include "ui/window_services.h"

namespace {

struct TShownBox {
  QWidget* window;
  QString caption;
  QString text;
};

QStringList PanelLines(const QPlainTextEdit& panel) {
  return panel.toPlainText().split(QLatin1Char('\n'));
}

// Chooses `action` in the menu that the right button opens on `form`'s panel; false when the
// menu has no such entry or it is disabled. `text` receives the entry's text.
bool ChooseInPanelMenu(TForm1& form, const char* action, QString* text = nullptr) {
  bool found = false;
  QTimer::singleShot(0, [&found, action, text] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    QAction* entry = menu->findChild<QAction*>(QString::fromLatin1(action));
    found = entry != nullptr && entry->isEnabled();
    if (entry != nullptr && text != nullptr) *text = entry->text();
    if (found) entry->trigger();
    menu->close();
  });
  emit form.ausgabeMemo->customContextMenuRequested(QPoint(20, 20));
  return found;
}

// The exact answer in process, except that the requests asking for the sensitivity analysis (a
// report's, and the window's judge's, which serves the report) wait until the test lets them
// through, then fail when so told. The tests that use it press Start on problems whose float
// run the acceptance test passes, so that only a report asks. Called from the thread that builds
// the page.
class TGatedExactSolver final : public IExactSolver {
 public:
  TExactReply Solve(const TExactRequest& request) override {
    if (request.ranging) {
      std::unique_lock<std::mutex> lock(mutex_);
      ++reportRequests_;
      // Bounded, so that a failed test cannot leave the thread waiting for ever.
      opened_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
      open_ = false;
      if (failing_) throw EError("Testfehler des exakten Lösers");
    }
    return inner_.Solve(request);
  }
  // Lets the next report request through (failing when `fail`).
  void Open(bool fail = false) {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    failing_ = fail;
    opened_.notify_all();
  }
  int ReportRequests() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return reportRequests_;
  }

 private:
  TInProcessExactSolver inner_;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  bool failing_ = false;
  int reportRequests_ = 0;
};

}  // namespace

class TMainFormTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest finds init, cleanup and the *_data slots by these names.
  // NOLINTBEGIN(readability-identifier-naming)
  void init();
  void cleanup();

  void WindowAsDesigned();
  void ControlsAsDesigned_data();
  void ControlsAsDesigned();
  void TextsAsDesigned();
  void TextBoxesEditableWrappingWithoutScrollBars();
  void FocusStartsOnPanelAndTabWalksControls();
  void ToolTipShownOnStartButton();
  void ResizingMovesNoControl();
  void CancelledChoiceAddsTwoLinesBelowTypedText();
  void RunFillsPanelAndClearsTypedText();
  void UnreadableFileShowsBoxAndKeepsPanel();
  void FloatingPointWorkOfQtIsNoFaultOfTheRun();
  void ErrorShowsBoxAndWindowStaysUsable_data();
  void ErrorShowsBoxAndWindowStaysUsable();
  void ErrorBoxIsModalCriticalOverWindow();
  void ClicksDuringRunStartNoSecondRun();
  void LocaleReadAtStartAndOnChange();
  void ApplicationTitleFromProgramFile_data();
  void ApplicationTitleFromProgramFile();
  void PanelIsListOfLines_data();
  void PanelIsListOfLines();
  void OpenFileDialogTakesNewNameAndOffersItNextTime();
  void ProblemFileGivenRunsAsIfChosen();
  void LpFileRunsThroughTheConversion();
  void PanelMenuOpensReportAndRunLog();
  void ReportIsBuiltAsideWhileTheWindowGoesOn();
  void ReportAsksTheExactAnswerOncePerPress();
  void ClosingTheWindowDropsTheReportBeingBuilt();
  void ReportOfAnLpFileIsTheBatchReport();
  void PanelMenuSaysWhereWhenNothingOpens();
  // NOLINTEND(readability-identifier-naming)

 private:
  std::unique_ptr<TForm1> form_;
  TFakeChooser* chooser_ = nullptr;
  std::vector<TShownBox> boxes_;
};

void TMainFormTest::init() {
  boxes_.clear();
  SetErrorBox([this](QWidget* window, const QString& caption, const QString& text) {
    boxes_.push_back({window, caption, text});
  });
  form_ = std::make_unique<TForm1>();
  auto chooser = std::make_unique<TFakeChooser>();
  chooser_ = chooser.get();
  form_->dlg_DateiOeffnen = std::move(chooser);
  form_->show();
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TMainFormTest::cleanup() {
  form_.reset();
  // No thread that builds a page outlives its test.
  QTRY_COMPARE(ReportJobsRunning(), 0);
  SetErrorBox({});
}

void TMainFormTest::WindowAsDesigned() {
  QCOMPARE(form_->windowTitle(), QString("Simplex-Algorithmus: Ax=b, c*x->min "));
  QTRY_COMPARE(form_->frameGeometry(), QRect(211, 257, 954, 622));
  QCOMPARE(form_->palette().color(QPalette::Window), QColor(153, 180, 209));
  QCOMPARE(form_->palette().color(QPalette::WindowText), QColor(Qt::black));
  QVERIFY(form_->autoFillBackground());
  QCOMPARE(form_->font().pixelSize(), 11);
  QVERIFY(!form_->font().bold());
  // Sizeable: no fixed size.
  QVERIFY(form_->minimumSize() != form_->maximumSize());
}

void TMainFormTest::ControlsAsDesigned_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QStringList>("families");  // acceptable rendering families
  QTest::addColumn<int>("pixelSize");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<QColor>("background");  // invalid: the standard button colour
  QTest::addColumn<QColor>("foreground");

  const QStringList arial{"Arial", "Liberation Sans"};
  const QStringList msSansSerif{"MS Sans Serif", "Liberation Sans"};
  const QColor activeCaption(153, 180, 209);
  QTest::newRow("Label1") << "Label1" << QRect(16, 16, 138, 19) << arial << 16 << true
                          << activeCaption << QColor(Qt::white);
  QTest::newRow("ausgabeMemo") << "ausgabeMemo" << QRect(288, 24, 553, 489) << msSansSerif << 13
                               << true << QColor(185, 209, 234) << QColor(0, 0, 128);
  QTest::newRow("Button1") << "Button1" << QRect(96, 120, 65, 49) << arial << 19 << false
                           << QColor() << QColor(Qt::black);
  QTest::newRow("Memo1") << "Memo1" << QRect(32, 256, 233, 257) << arial << 12 << true
                         << activeCaption << QColor(Qt::white);
}

void TMainFormTest::ControlsAsDesigned() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  QFETCH(QStringList, families);
  QFETCH(int, pixelSize);
  QFETCH(bool, bold);
  QFETCH(QColor, background);
  QFETCH(QColor, foreground);

  auto* control = form_->findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  QCOMPARE(control->geometry(), geometry);
  const QFontInfo font(control->font());
  QVERIFY2(families.contains(font.family()), qPrintable(font.family()));
  QCOMPARE(font.pixelSize(), pixelSize);
  QCOMPARE(font.bold(), bold);

  QPalette::ColorRole backgroundRole = QPalette::Window;
  QPalette::ColorRole foregroundRole = QPalette::WindowText;
  if (qobject_cast<QPlainTextEdit*>(control) != nullptr) {
    backgroundRole = QPalette::Base;
    foregroundRole = QPalette::Text;
  } else if (qobject_cast<QPushButton*>(control) != nullptr) {
    backgroundRole = QPalette::Button;
    foregroundRole = QPalette::ButtonText;
  } else {
    QVERIFY(control->autoFillBackground());  // the label is opaque
  }
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    if (background.isValid()) {
      QCOMPARE(control->palette().color(group, backgroundRole), background);
    }
    QCOMPARE(control->palette().color(group, foregroundRole), foreground);
  }
}

void TMainFormTest::TextsAsDesigned() {
  QCOMPARE(form_->Label1->text(), QString("Simplexverfahren "));
  QCOMPARE(form_->Button1->text(), QString("Start"));
  QCOMPARE(form_->Button1->toolTip(), QString("Liest Daten ein und startet Simplex"));
  QCOMPARE(form_->ausgabeMemo->toPlainText(), QString());
  const QStringList instructions{"",
                                 "Bedienungsanleitung:",
                                 "",
                                 "",
                                 "1. Auf Start drücken",
                                 "",
                                 "2. Wähle eine Datei, die du nach dem",
                                 "vorgegebenen Schema mit dem Editor",
                                 "erstellt hast, aus.",
                                 "",
                                 "3. Bei Gleichungen mit vielen Variablen ",
                                 "rechnet der Pc jetzt eine Weile. ",
                                 "",
                                 "4. Et voilá! Das Ergebnis!"};
  QCOMPARE(PanelLines(*form_->Memo1), instructions);
  // Every instruction line was written to fit the box: none of them wraps.
  for (QTextBlock block = form_->Memo1->document()->begin(); block.isValid();
       block = block.next()) {
    QVERIFY2(block.layout()->lineCount() <= 1, qPrintable(block.text()));
  }
}

void TMainFormTest::TextBoxesEditableWrappingWithoutScrollBars() {
  for (QPlainTextEdit* memo : {form_->ausgabeMemo, form_->Memo1}) {
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  }
}

void TMainFormTest::FocusStartsOnPanelAndTabWalksControls() {
  QCOMPARE(QApplication::focusWidget(), form_->ausgabeMemo);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form_->Button1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form_->Memo1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form_->ausgabeMemo);
}

void TMainFormTest::ToolTipShownOnStartButton() {
  const QPoint centre = form_->Button1->rect().center();
  QTest::mouseMove(form_->Button1, centre);
  QHelpEvent rest(QEvent::ToolTip, centre, form_->Button1->mapToGlobal(centre));
  QApplication::sendEvent(form_->Button1, &rest);
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), QString("Liest Daten ein und startet Simplex"));
  QToolTip::hideText();
}

void TMainFormTest::ResizingMovesNoControl() {
  const QList<QWidget*> controls{form_->Label1, form_->ausgabeMemo, form_->Button1, form_->Memo1};
  QList<QRect> designed;
  for (QWidget* control : controls) {
    designed << control->geometry();
  }
  for (const QSize size : {QSize(400, 300), QSize(1400, 1000)}) {
    form_->resize(size);
    QTRY_COMPARE(form_->size(), size);
    for (qsizetype k = 0; k < controls.size(); ++k) {
      QCOMPARE(controls[k]->geometry(), designed[k]);
    }
  }
}

void TMainFormTest::CancelledChoiceAddsTwoLinesBelowTypedText() {
  QTest::keyClicks(form_->ausgabeMemo, "Notiz");
  chooser_->confirm = false;
  // Pressed without taking the focus, so that the focus step of the command shows.
  form_->Button1->click();
  form_->Button1->click();
  QCOMPARE(chooser_->executions, 2);
  QCOMPARE(PanelLines(*form_->ausgabeMemo),
           QStringList({"Notiz", "File existiert nicht !", "", "File existiert nicht !", ""}));
  QCOMPARE(QApplication::focusWidget(), form_->Button1);
  QVERIFY(boxes_.empty());
}

void TMainFormTest::RunFillsPanelAndClearsTypedText() {
  TTempDir folder;
  const std::string problem = folder.File("example.txt");
  WriteBytes(problem, ReadGolden("example.txt"));
  QTest::keyClicks(form_->ausgabeMemo, "Notiz");
  chooser_->fileName = problem;
  form_->Button1->click();

  const std::string expected = ReplaceAll(ReadGolden("example.panel"), "@DIR@", folder.Path());
  QVERIFY(SameText(expected, form_->ausgabeMemo->toPlainText().toStdString() + "\n"));
  QVERIFY(FileExists(problem + ".out"));
  QCOMPARE(QApplication::focusWidget(), form_->Button1);
  QVERIFY(boxes_.empty());
}

void TMainFormTest::UnreadableFileShowsBoxAndKeepsPanel() {
  TTempDir folder;
  QTest::keyClicks(form_->ausgabeMemo, "Notiz");
  chooser_->fileName = folder.File("fehlt.txt");
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  QCOMPARE(boxes_.size(), std::size_t{1});
  QCOMPARE(boxes_[0].caption, QString("Main_form_test"));
  QCOMPARE(boxes_[0].text, QString("Datei nicht gefunden."));
  QCOMPARE(form_->ausgabeMemo->toPlainText(), QString("Notiz"));
  QVERIFY(!FileExists(folder.File("fehlt.txt.out")));
}

// The run reads the IEEE status flags to find its own faults; the file dialog and the text layout
// of the panel do floating-point work of their own that may leave flags behind (seen under X11).
void TMainFormTest::FloatingPointWorkOfQtIsNoFaultOfTheRun() {
  TTempDir folder;
  const std::string problem = folder.File("example.txt");
  WriteBytes(problem, ReadGolden("example.txt"));
  form_->dlg_DateiOeffnen = std::make_unique<TOpenFileDialog>(form_.get());
  connect(form_->ausgabeMemo->document(), &QTextDocument::contentsChange, this,
          [] { std::feraiseexcept(FE_INVALID); });
  WhenModalOpens([&problem](QWidget* modal) {
    std::feraiseexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) {
      modal->close();
      return;
    }
    dialog->selectFile(QString::fromStdString(problem));
    static_cast<QDialog*>(dialog)->accept();  // the Open button
  });
  form_->Button1->click();

  QVERIFY(boxes_.empty());
  const std::string expected = ReplaceAll(ReadGolden("example.panel"), "@DIR@", folder.Path());
  QVERIFY(SameText(expected, form_->ausgabeMemo->toPlainText().toStdString() + "\n"));
}

void TMainFormTest::ErrorShowsBoxAndWindowStaysUsable_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("boxText");
  QTest::newRow("ends in a letter") << "Fehler bei Bereichsprüfung"
                                    << "Fehler bei Bereichsprüfung.";
  QTest::newRow("ends in a digit") << "E/A-Fehler 28"
                                   << "E/A-Fehler 28.";
  QTest::newRow("ends in an umlaut") << "Gleitkommaüberlauf"
                                     << "Gleitkommaüberlauf.";
  QTest::newRow("ends in a mark") << "Abbruch !"
                                  << "Abbruch !";
}

void TMainFormTest::ErrorShowsBoxAndWindowStaysUsable() {
  QFETCH(QString, message);
  QFETCH(QString, boxText);

  chooser_->confirm = false;
  form_->Button1->click();
  // An error raised in the middle of the command (here by the dialog) ends the press.
  chooser_->action = [&message] { throw EError(message.toStdString()); };
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  QCOMPARE(boxes_.size(), std::size_t{1});
  QCOMPARE(boxes_[0].window, form_.get());
  QCOMPARE(boxes_[0].caption, QString("Main_form_test"));
  QCOMPARE(boxes_[0].text, boxText);
  QCOMPARE(PanelLines(*form_->ausgabeMemo), QStringList({"File existiert nicht !", ""}));

  // The window is idle again: the next press runs.
  chooser_->action = nullptr;
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  QCOMPARE(chooser_->executions, 2);
  QCOMPARE(PanelLines(*form_->ausgabeMemo),
           QStringList({"File existiert nicht !", "", "File existiert nicht !", ""}));
  QCOMPARE(boxes_.size(), std::size_t{1});
}

void TMainFormTest::ErrorBoxIsModalCriticalOverWindow() {
  SetErrorBox({});
  chooser_->action = [] { throw ERangeError(); };
  QString caption;
  QString text;
  bool critical = false;
  bool onlyOk = false;
  bool overWindow = false;
  WhenModalOpens([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box != nullptr) {
      caption = box->windowTitle();
      text = box->text();
      critical = box->icon() == QMessageBox::Critical;
      onlyOk = box->standardButtons() == QMessageBox::Ok;
      overWindow = box->parentWidget() == form_.get();
    }
    modal->close();
  });
  form_->Button1->click();
  QCOMPARE(caption, QString("Main_form_test"));
  QCOMPARE(text, QString("Fehler bei Bereichsprüfung."));
  QVERIFY(critical);
  QVERIFY(onlyOk);
  QVERIFY(overWindow);
}

void TMainFormTest::ClicksDuringRunStartNoSecondRun() {
  QSignalSpy clicks(form_->Button1, &QPushButton::clicked);
  chooser_->confirm = false;
  // While the run is under way the user clicks the Start button and presses the space bar on it:
  // the input waits in the queue until the run has ended.
  chooser_->action = [this] {
    const QPointF centre = QRectF(form_->Button1->rect()).center();
    const QPointF global = form_->Button1->mapToGlobal(centre);
    QCoreApplication::postEvent(
        form_->Button1, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        form_->Button1, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                        Qt::NoButton, Qt::NoModifier));
    QCoreApplication::postEvent(form_->Button1,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    QCoreApplication::postEvent(form_->Button1,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier));
  };
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  QCOMPARE(clicks.count(), 3);  // the queued input did reach the button
  QCOMPARE(chooser_->executions, 1);
  QCOMPARE(PanelLines(*form_->ausgabeMemo), QStringList({"File existiert nicht !", ""}));

  chooser_->action = nullptr;
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  QCOMPARE(chooser_->executions, 2);
}

void TMainFormTest::LocaleReadAtStartAndOnChange() {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  {
    TForm1 started;
    QCOMPARE(DecimalSeparator(), std::string(","));
  }
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QEvent change(QEvent::LocaleChange);
  QApplication::sendEvent(form_.get(), &change);
  QCOMPARE(DecimalSeparator(), std::string("."));
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QApplication::sendEvent(form_.get(), &change);
  QCOMPARE(DecimalSeparator(), std::string(","));
  QLocale::setDefault(before);
  QApplication::sendEvent(form_.get(), &change);
}

void TMainFormTest::ApplicationTitleFromProgramFile_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::newRow("plain name") << "/usr/bin/simplex"
                              << "Simplex";
  QTest::newRow("upper case with extension") << "/opt/SIMPLEX.EXE"
                                             << "Simplex";
  QTest::newRow("cut at the first point") << "/opt/lp.solver.bin"
                                          << "Lp";
  QTest::newRow("non-letters kept") << "/opt/main_form_TEST"
                                    << "Main_form_test";
  QTest::newRow("umlauts") << "/opt/übung"
                           << "Übung";
}

void TMainFormTest::ApplicationTitleFromProgramFile() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(ApplicationTitle(path), title);
}

void TMainFormTest::PanelIsListOfLines_data() {
  QTest::addColumn<QString>("typed");
  // Each step adds the line after "+" or, for "clear", clears the panel.
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("text");
  QTest::newRow("lines in order") << "" << QStringList{"+eins", "+", "+drei"} << "eins\n\ndrei";
  QTest::newRow("empty first line kept") << "" << QStringList{"+", "+zwei"} << "\nzwei";
  QTest::newRow("two empty lines") << "" << QStringList{"+", "+"} << "\n";
  QTest::newRow("below typed text") << "getippt" << QStringList{"+neu"} << "getippt\nneu";
  QTest::newRow("clear removes typed text")
      << "getippt" << QStringList{"+alt", "clear", "+neu"} << "neu";
  QTest::newRow("empty line after clear") << "x" << QStringList{"clear", "+", "+a"} << "\na";
  QTest::newRow("umlauts") << "" << QStringList{"+Lösungsvektor: ä ö ü ß"}
                           << "Lösungsvektor: ä ö ü ß";
}

void TMainFormTest::PanelIsListOfLines() {
  QFETCH(QString, typed);
  QFETCH(QStringList, steps);
  QFETCH(QString, text);

  QPlainTextEdit& memo = *form_->ausgabeMemo;
  QTest::keyClicks(&memo, typed);
  TMemoPanel panel(memo);
  for (const QString& step : steps) {
    if (step == "clear") {
      panel.Clear();
    } else {
      panel.AddLine(step.mid(1).toStdString());
    }
  }
  QCOMPARE(memo.toPlainText(), text);
  QVERIFY(memo.textCursor().atEnd());
}

void TMainFormTest::OpenFileDialogTakesNewNameAndOffersItNextTime() {
  TTempDir folder;
  const QString fresh = QString::fromStdString(folder.File("neu.txt"));
  TOpenFileDialog dialog(form_.get());

  QFileDialog* shown = nullptr;
  bool settingsAsDesigned = false;
  WhenModalOpens([&](QWidget* modal) {
    shown = qobject_cast<QFileDialog*>(modal);
    if (shown == nullptr) {
      modal->close();
      return;
    }
    settingsAsDesigned =
        shown->parentWidget() == form_.get() && shown->fileMode() == QFileDialog::AnyFile &&
        shown->acceptMode() == QFileDialog::AcceptOpen && shown->isSizeGripEnabled() &&
        shown->defaultSuffix().isEmpty() && shown->testOption(QFileDialog::DontUseNativeDialog);
    shown->selectFile(fresh);
    static_cast<QDialog*>(shown)->accept();  // the Open button
  });
  QVERIFY(dialog.Execute());
  QVERIFY(shown != nullptr);
  QVERIFY(settingsAsDesigned);
  QCOMPARE(QString::fromStdString(dialog.FileName()), fresh);
  QVERIFY(!FileExists(dialog.FileName()));

  // The next time it starts at that name; a cancel keeps it.
  QStringList offered;
  WhenModalOpens([&](QWidget* modal) {
    if (auto* fileDialog = qobject_cast<QFileDialog*>(modal)) {
      offered = fileDialog->selectedFiles();
    }
    modal->close();
  });
  QVERIFY(!dialog.Execute());
  QCOMPARE(offered, QStringList{fresh});
  QCOMPARE(QString::fromStdString(dialog.FileName()), fresh);
}

// The problem file of the command line: the run is that of the dialog's choice, and the dialog
// offers the file the next time.
void TMainFormTest::ProblemFileGivenRunsAsIfChosen() {
  TTempDir folder;
  const std::string problem = folder.File("example.txt");
  WriteBytes(problem, ReadGolden("example.txt"));
  form_->dlg_DateiOeffnen = std::make_unique<TOpenFileDialog>(form_.get());

  form_->RunProblemFile(QString::fromStdString(problem));

  const std::string expected = ReplaceAll(ReadGolden("example.panel"), "@DIR@", folder.Path());
  QVERIFY(SameText(expected, form_->ausgabeMemo->toPlainText().toStdString() + "\n"));
  QVERIFY(SameText(ReadGolden("example.txt.out"), ReadBytes(problem + ".out")));
  QCOMPARE(QApplication::focusWidget(), form_->Button1);
  QVERIFY(boxes_.empty());
  QStringList offered;
  WhenModalOpens([&](QWidget* modal) {
    if (auto* fileDialog = qobject_cast<QFileDialog*>(modal)) {
      offered = fileDialog->selectedFiles();
    }
    modal->close();
  });
  form_->Button1->click();
  QCOMPARE(offered, QStringList{QString::fromStdString(problem)});
}

// An LP file chosen with Start: the panel and the run log as the golden files of simplex-batch
// show them (the conversion, the run of the standard form, the answer as written). The dialog
// stays as it was, without a file-type filter: every file is shown.
void TMainFormTest::LpFileRunsThroughTheConversion() {
  TTempDir folder;
  const std::string problem = folder.File("product_mix.lp");
  WriteBytes(problem, ReadGolden("product_mix.lp"));
  chooser_->fileName = problem;
  form_->Button1->click();

  const std::string expected =
      ReplaceAll(ReadGolden("product_mix.lp.panel"), "@DIR@", folder.Path());
  QVERIFY(SameText(expected, form_->ausgabeMemo->toPlainText().toStdString() + "\n"));
  QVERIFY(SameText(ReadGolden("product_mix.lp.out"), ReadBytes(problem + ".out")));
  QCOMPARE(QApplication::focusWidget(), form_->Button1);
  QVERIFY(boxes_.empty());
}

// The panel's context menu: "Bericht im Browser öffnen" writes the last run's report next to
// its run log and opens it, "Protokoll öffnen" opens the run log; the panel stays as it was.
void TMainFormTest::PanelMenuOpensReportAndRunLog() {
  TTempDir folder;
  const std::string problem = folder.File("bericht.txt");
  WriteBytes(problem, "2 4\n1 1 1 0 4\n1 3 0 1 6\n-3 -2 0 0\n");
  form_->exactSolver = std::make_unique<TInProcessExactSolver>();
  std::vector<QUrl> opened;
  form_->openUrl = [&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  };
  QVERIFY(!form_->StartReportOfLastRun());
  chooser_->fileName = problem;
  form_->Button1->click();
  const QString panel = form_->ausgabeMemo->toPlainText();

  QVERIFY(ChooseInPanelMenu(*form_, "berichtOeffnen"));
  QTRY_COMPARE(opened.size(), std::size_t{1});
  QCOMPARE(opened[0], QUrl::fromLocalFile(QString::fromStdString(problem + ".html")));
  const std::string page = ReadBytes(problem + ".html");
  QVERIFY(page.find("<h1>Bericht zu bericht.txt</h1>") != std::string::npos);
  QVERIFY(page.find("z = <b>\u221212</b>") != std::string::npos);
  QVERIFY(page.find("class=\"pivot\"") != std::string::npos);
  QVERIFY(page.find("<svg") != std::string::npos);
  QVERIFY(ChooseInPanelMenu(*form_, "protokollOeffnen"));
  QCOMPARE(opened.size(), std::size_t{2});
  QCOMPARE(opened[1], QUrl::fromLocalFile(QString::fromStdString(problem + ".out")));
  QCOMPARE(form_->ausgabeMemo->toPlainText(), panel);
  QVERIFY(boxes_.empty());
}

// The page is built aside from a copy of the run's inputs: the menu returns at once, shows that
// it builds and starts no second build, a new press runs meanwhile, and the page of the run that
// was asked for opens once built; an error of the exact answer shows in the error box.
void TMainFormTest::ReportIsBuiltAsideWhileTheWindowGoesOn() {
  TTempDir folder;
  const std::string first = folder.File("erste.txt");
  WriteBytes(first, "2 4\n1 1 1 0 4\n1 3 0 1 6\n-3 -2 0 0\n");
  const std::string second = folder.File("zweite.txt");
  WriteBytes(second, "2 4\n1 1 1 0 5\n1 3 0 1 6\n-3 -2 0 0\n");
  const auto gate = std::make_shared<TGatedExactSolver>();
  form_->exactSolver = gate;
  std::vector<QUrl> opened;
  form_->openUrl = [&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  };
  chooser_->fileName = first;
  form_->Button1->click();

  QVERIFY(ChooseInPanelMenu(*form_, "berichtOeffnen"));
  QTRY_COMPARE(gate->ReportRequests(), 1);
  QVERIFY(form_->ReportBuilding());
  QString text;
  QVERIFY(!ChooseInPanelMenu(*form_, "berichtOeffnen", &text));
  QCOMPARE(text, QString("Bericht wird erstellt \u2026"));
  QVERIFY(!form_->StartReportOfLastRun());
  chooser_->fileName = second;
  form_->Button1->click();
  QCOMPARE(form_->LastRunLog(), second + ".out");
  QVERIFY(QFileInfo::exists(QString::fromStdString(second + ".out")));
  QVERIFY(opened.empty());

  gate->Open();
  QTRY_COMPARE(opened.size(), std::size_t{1});
  QCOMPARE(opened[0], QUrl::fromLocalFile(QString::fromStdString(first + ".html")));
  const std::string page = ReadBytes(first + ".html");
  QVERIFY(page.find("<h1>Bericht zu erste.txt</h1>") != std::string::npos);
  QVERIFY(page.find("z = <b>\u221212</b>") != std::string::npos);
  QVERIFY(!form_->ReportBuilding());
  QVERIFY(ChooseInPanelMenu(*form_, "berichtOeffnen", &text));
  QCOMPARE(text, QString("Bericht im Browser \u00f6ffnen"));
  gate->Open(true);
  QTRY_COMPARE(boxes_.size(), std::size_t{1});
  QVERIFY(boxes_[0].text.contains("Testfehler des exakten L\u00f6sers"));
  QCOMPARE(opened.size(), std::size_t{1});
  QCOMPARE(gate->ReportRequests(), 2);
  QVERIFY(!QFileInfo::exists(QString::fromStdString(second + ".html")));
}

namespace {

// Occurrences of `part` in `text`.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The exact answer in process, counting the requests.
class TCountingExactSolver final : public IExactSolver {
 public:
  TExactReply Solve(const TExactRequest& request) override {
    requests_.fetch_add(1);
    return inner_.Solve(request);
  }
  int Requests() const { return requests_.load(); }

 private:
  TInProcessExactSolver inner_;
  std::atomic<int> requests_{0};
};

}  // namespace

// A press asks the exact answer at most once for its pages: the judge's answer of a run it
// decided serves every page (with the tableaux of the path) unless the run ended optimal, whose
// sensitivity analysis the judge does not compute (it may cost many times the decision): that
// page asks once, at the basis the judge proved, as a run the float run decided does. The pages
// show the path that the run log shows.
void TMainFormTest::ReportAsksTheExactAnswerOncePerPress() {
  TTempDir folder;
  // Unbounded: the exact solver decides the run. An optimum the acceptance test passes.
  const std::string judged = folder.File("strahl.txt");
  WriteBytes(judged, "2 4\n1 -1 1 0 1\n-2 1 0 1 2\n-1 -1 0 0\n");
  const std::string passed = folder.File("optimum.txt");
  WriteBytes(passed, "2 4\n1 1 1 0 4\n1 3 0 1 6\n-3 -2 0 0\n");
  // An optimum after phase 1 dropped an equation as redundant: the exact solver decides it.
  const std::string redundant = folder.File("doppelt.txt");
  WriteBytes(redundant, "2 4\n1 1 1 0 4\n1 1 1 0 4\n-3 -2 0 0\n");
  const auto counting = std::make_shared<TCountingExactSolver>();
  form_->exactSolver = counting;
  std::size_t opened = 0;
  form_->openUrl = [&opened](const QUrl&) {
    ++opened;
    return true;
  };
  struct TCase {
    const std::string& problem;
    int requestsOfThePress;
    int requestsOfThePage;
    bool optimal;
  };
  int requests = 0;
  for (const TCase& press :
       {TCase{judged, 1, 0, false}, TCase{passed, 0, 1, true}, TCase{redundant, 1, 1, true}}) {
    chooser_->fileName = press.problem;
    form_->Button1->click();
    requests += press.requestsOfThePress;
    QCOMPARE(counting->Requests(), requests);
    QVERIFY(form_->StartReportOfLastRun());
    QTRY_COMPARE(opened, std::size_t{1});
    const std::string page = ReadBytes(press.problem + ".html");
    const std::string log = ReadBytes(press.problem + ".out");
    QVERIFY(Count(log, "Basis/Werte :") >= 2);
    QCOMPARE(Count(page, "<section class=\"schritt\">"), Count(log, "Basis/Werte :"));
    QCOMPARE(Count(page, "<tr class=\"d\">"), Count(log, "Basis/Werte :"));
    QCOMPARE(Count(page, "class=\"pivot\""), Count(log, "Tausche "));
    // The sensitivity analysis of the optimum, asked with the page's request.
    QCOMPARE(page.find("<h2>Sensitivit\u00e4tsanalyse (exakt)</h2>") != std::string::npos,
             press.optimal);
    requests += press.requestsOfThePage;
    QCOMPARE(counting->Requests(), requests);
    // The second page asks nothing and is the first.
    std::filesystem::remove(press.problem + ".html");
    QVERIFY(form_->StartReportOfLastRun());
    QTRY_COMPARE(opened, std::size_t{2});
    QCOMPARE(counting->Requests(), requests);
    QVERIFY(SameText(ReadBytes(press.problem + ".html"), page));
    opened = 0;
  }
  QVERIFY(boxes_.empty());
}

// A window closed while its page is built drops the page at once; one destroyed meanwhile
// leaves the thread to run out on its own. Neither writes or opens a page.
void TMainFormTest::ClosingTheWindowDropsTheReportBeingBuilt() {
  TTempDir folder;
  const std::string problem = folder.File("offen.txt");
  WriteBytes(problem, "2 4\n1 1 1 0 4\n1 3 0 1 6\n-3 -2 0 0\n");
  const auto gate = std::make_shared<TGatedExactSolver>();
  std::vector<QUrl> opened;
  const auto open = [&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  };
  form_->exactSolver = gate;
  form_->openUrl = open;
  chooser_->fileName = problem;
  form_->Button1->click();
  QVERIFY(ChooseInPanelMenu(*form_, "berichtOeffnen"));
  QTRY_COMPARE(gate->ReportRequests(), 1);
  form_->close();
  QVERIFY(!form_->ReportBuilding());
  gate->Open();
  QTRY_COMPARE(ReportJobsRunning(), 0);
  QTest::qWait(200);  // a few periods in which a window still waiting for the page would look

  auto window = std::make_unique<TForm1>();
  window->exactSolver = gate;
  window->openUrl = open;
  window->RunProblemFile(QString::fromStdString(problem));
  QVERIFY(window->StartReportOfLastRun());
  QTRY_COMPARE(gate->ReportRequests(), 2);
  window.reset();
  QCOMPARE(ReportJobsRunning(), 1);
  gate->Open();
  QTRY_COMPARE(ReportJobsRunning(), 0);
  QVERIFY(opened.empty());
  QVERIFY(!QFileInfo::exists(QString::fromStdString(problem + ".html")));
}

// An LP file: the window's page is simplex-batch's page of the same file, the answer as written
// (as a float and exact) included.
void TMainFormTest::ReportOfAnLpFileIsTheBatchReport() {
  TTempDir folder;
  const std::string problem = folder.File("product_mix.lp");
  WriteBytes(problem, ReadGolden("product_mix.lp"));
  form_->exactSolver = std::make_shared<TInProcessExactSolver>();
  std::vector<QUrl> opened;
  form_->openUrl = [&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  };
  chooser_->fileName = problem;
  form_->Button1->click();
  QVERIFY(form_->StartReportOfLastRun());
  QTRY_COMPARE(opened.size(), std::size_t{1});
  const std::string page = ReadBytes(problem + ".html");
  QVERIFY(page.find("<p>In den Gr\u00f6\u00dfen wie geschrieben:</p><pre>L\u00f6sung des Problems "
                    "wie geschrieben:\n") != std::string::npos);
  QVERIFY(page.find("Exakt: Zielfunktionswert") != std::string::npos);

  const QString pages = QString::fromStdString(folder.File("seiten"));
  QVERIFY(QDir().mkdir(pages));
  QProcess batch;
  batch.setWorkingDirectory(QString::fromStdString(folder.Path()));
  batch.start(QStringLiteral(SIMPLEX_BATCH), {"--report", pages, "product_mix.lp"});
  QVERIFY(batch.waitForFinished(60000));
  QCOMPARE(batch.exitCode(), 0);
  QVERIFY(SameText(ReadBytes(folder.File("seiten/product_mix.lp.html")), page));
}

// Where no browser or viewer starts, the error box gives the file's place in German; a page that
// cannot be written says which and why, never a bare system number.
void TMainFormTest::PanelMenuSaysWhereWhenNothingOpens() {
  TTempDir folder;
  const std::string problem = folder.File("ohne_browser.txt");
  WriteBytes(problem, "2 4\n1 1 1 0 4\n1 3 0 1 6\n-3 -2 0 0\n");
  form_->exactSolver = std::make_shared<TInProcessExactSolver>();
  int asked = 0;
  form_->openUrl = [&asked](const QUrl&) {
    ++asked;
    return false;
  };
  chooser_->fileName = problem;
  form_->Button1->click();
  const QString panel = form_->ausgabeMemo->toPlainText();

  QVERIFY(ChooseInPanelMenu(*form_, "berichtOeffnen"));
  QTRY_COMPARE(boxes_.size(), std::size_t{1});
  QCOMPARE(boxes_[0].text,
           QString::fromStdString("Kein Browser lie\u00df sich starten; der Bericht "
                                  "steht in " +
                                  problem + ".html und l\u00e4sst sich von Hand \u00f6ffnen."));
  QVERIFY(QFileInfo::exists(QString::fromStdString(problem + ".html")));
  QVERIFY(ChooseInPanelMenu(*form_, "protokollOeffnen"));
  QCOMPARE(boxes_.size(), std::size_t{2});
  QCOMPARE(boxes_[1].text,
           QString::fromStdString("Kein Programm zum Anzeigen lie\u00df sich starten; das "
                                  "Protokoll steht in " +
                                  problem + ".out und l\u00e4sst sich von Hand \u00f6ffnen."));
  QCOMPARE(asked, 2);

  // The page's name is taken by a folder: the box names the page and the cause.
  std::filesystem::remove(problem + ".html");
  std::filesystem::create_directory(problem + ".html");
  QVERIFY(ChooseInPanelMenu(*form_, "berichtOeffnen"));
  QTRY_COMPARE(boxes_.size(), std::size_t{3});
  QCOMPARE(boxes_[2].text, QString::fromStdString("Bericht " + problem +
                                                  ".html nicht schreibbar: ist ein Ordner."));
  QCOMPARE(asked, 2);
  QCOMPARE(form_->ausgabeMemo->toPlainText(), panel);
}

QTEST_MAIN(TMainFormTest)
#include "main_form_test.moc"
