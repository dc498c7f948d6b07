// simplex-batch FILE: the headless companion of the window. Runs the Start command on FILE as
// if FILE had been chosen in the open-file dialog, starting from an empty output panel; writes
// FILE.out; prints the panel's lines to standard output (UTF-8, one per line).
// Exit codes: 0 the run completed (optimum, empty feasible region or unbounded objective);
// 1 an error ended it (the error box's text on standard error); 2 wrong usage.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/errors.h"
#include "platform/locale_settings.h"
#include "platform/output_panel.h"
#include "ui/headless_window.h"
#include "ui/start_command.h"

namespace {

// FILE as a full path, as the window's dialog gives it.
std::string FullPath(const std::string& path) {
  std::error_code failed;
  const std::filesystem::path full = std::filesystem::absolute(path, failed);
  return failed ? path : full.string();
}

// The locale's decimal separator for the solution listing; the rest of the process keeps the
// C locale.
void TakeDecimalSeparatorFromLocale() {
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    SetDecimalSeparator(DecimalSeparatorFromCLocale());
    std::setlocale(LC_NUMERIC, "C");
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fputs("Aufruf: simplex-batch PROBLEMDATEI\n", stderr);
    return 2;
  }
  TakeDecimalSeparatorFromLocale();

  TFixedChooser chooser(FullPath(argv[1]));
  TLinePanel panel;
  TFocusCounter focus;
  int status = 0;
  std::string errorText;
  try {
    RunStartCommand(chooser, panel, focus);
  } catch (const EError& error) {
    errorText = ErrorBoxText(error.Message());
    status = 1;
  } catch (const std::exception& error) {
    errorText = ErrorBoxText(error.what());
    status = 1;
  }

  for (const std::string& line : panel.lines) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    // Lost output must not pass for a completed run.
    const int err = errno != 0 ? errno : EIO;
    if (status == 0) errorText = ErrorBoxText(EInOutError(err).Message());
    status = 1;
  }
  if (status != 0) {
    std::fputs(errorText.c_str(), stderr);
    std::fputc('\n', stderr);
  }
  return status;
}
