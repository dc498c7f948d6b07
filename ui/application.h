#pragma once
// What the application does around the window's event handlers: it runs one handler at a time,
// and an error that escapes a handler ends up in the standard error box (Qt must never see an
// exception travel through its own frames).

#include <QString>
#include <functional>
#include <string>

class QWidget;

// The application's title: the program file's name up to its first point, its first letter in
// upper case and every letter after it in lower case ("/usr/bin/simplex" gives "Simplex").
QString ApplicationTitle(const QString& programFilePath);

// Shows a modal message box over `window` with `caption` and `text`, the error icon and an OK
// button.
using TErrorBox = std::function<void(QWidget* window, const QString& caption, const QString& text)>;

// Loads Qt's own translations (qtbase) for the user's language from Qt's translation folder, so
// that the open-file dialog and the error box speak the language of the desktop around the window
// as the rest of it does (German on a German desktop). Returns whether a translation was found;
// without one these texts stay English. The translation lives as long as the application object.
bool InstallQtTranslations();

// Replaces the way the error box is shown (tests intercept it); an empty function restores the
// critical message box.
void SetErrorBox(TErrorBox box);

// The standard error box for `message` (UTF-8): text ErrorBoxText(message), caption the
// title of this program's file.
void ShowErrorBox(QWidget* window, const std::string& message);

// Runs the event handler `handler` of `window` to its end on the GUI thread. An error that
// escapes it is caught here, the one place that catches, and shown in the error box once the
// handler has ended. A dispatch that comes while a handler runs, or from input that was queued
// while it ran (delivered here before the next handler may start), is dropped: a long run is
// never started twice by impatient clicks.
// While the handler writes a run log, the cursor shows that the window is busy, and every few
// hundredths of a second the window is painted and a close of it is seen (RunPulse); input
// waits until the handler has ended.
void RunEventHandler(QWidget* window, const std::function<void()>& handler);

// Whether an event handler runs now (RunEventHandler).
bool EventHandlerRunning();

// The window was closed: a running handler ends at its next pulse, with its run log closed
// holding what was written, and no error box follows. Does nothing when no handler runs.
void CancelRunningHandler();
