#pragma once
// A run's sign of life. The long work of a run writes its run log line by line; after every
// line the run log calls RunPulse(), which does nothing unless the window has installed a pulse
// for the length of a run. The window's pulse keeps it painted and sees a close of the window,
// which it answers by raising an error that ends the run like any other (the run log is then
// closed with what was written).

#include <functional>
#include <utility>

inline std::function<void()>& InstalledRunPulse() {
  static std::function<void()> pulse;
  return pulse;
}

// Installs `pulse` (an empty function removes it). One run at a time.
inline void SetRunPulse(std::function<void()> pulse) { InstalledRunPulse() = std::move(pulse); }

// Calls the installed pulse, if any; whatever it raises ends the run.
inline void RunPulse() {
  const std::function<void()>& pulse = InstalledRunPulse();
  if (pulse) pulse();
}
