#pragma once
// For the window's tests: acting on a modal dialog from inside its own event loop.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `act` on the first modal widget that opens (a dialog shown by exec()), from inside its
// event loop.
inline void WhenModalOpens(const std::function<void(QWidget*)>& act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start();
}
