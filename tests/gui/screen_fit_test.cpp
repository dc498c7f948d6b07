// The window on the screen it starts on (run under Xvfb at several screen sizes and scales; see
// tests/CMakeLists.txt): at its designed place where it fits there, else moved into the screen's
// available area, and where it cannot fit at all, with the Start button and the top of the panel
// on the screen.

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "ui/main_form.h"

class TScreenFitTest : public QObject {
  Q_OBJECT

 private slots:
  // NOLINTBEGIN(readability-identifier-naming)
  void WindowLiesWithinAvailableArea();
  // NOLINTEND(readability-identifier-naming)
};

void TScreenFitTest::WindowLiesWithinAvailableArea() {
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const QRect available = form.screen()->availableGeometry();
  const QRect designed(211, 257, 954, 622);
  qInfo() << "available" << available << "window" << form.frameGeometry();
  if (available.contains(designed)) {
    QTRY_COMPARE(form.frameGeometry(), designed);
  } else if (designed.width() <= available.width() && designed.height() <= available.height()) {
    QTRY_VERIFY(available.contains(form.frameGeometry()));
    // Moved no further than needed: it still touches the edge it had to leave.
    QVERIFY(form.frameGeometry().right() == available.right() ||
            form.frameGeometry().bottom() == available.bottom());
  } else {
    QTRY_COMPARE(form.frameGeometry().topLeft(), available.topLeft());
  }
  const QRect button(form.Button1->mapToGlobal(QPoint(0, 0)), form.Button1->size());
  QVERIFY(available.contains(button));
  QVERIFY(available.contains(form.ausgabeMemo->mapToGlobal(QPoint(0, 0))));
}

QTEST_MAIN(TScreenFitTest)
#include "screen_fit_test.moc"
