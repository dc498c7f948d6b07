#include "ui/main_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QColor>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/errors.h"
#include "platform/locale_settings.h"
#include "platform/zeroed_storage.h"
#include "report/path_steps.h"
#include "run/exact_in_process.h"
#include "run/general_press.h"
#include "run/headless_window.h"
#include "run/press_report.h"
#include "run/start_command.h"
#include "ui/application.h"
#include "ui/exact_off_thread.h"
#include "ui/report_job.h"
#include "ui/window_services.h"

namespace {

// The window is designed for a classic Windows desktop at 96 dpi; Qt scales these pixel sizes on
// screens of another resolution.
constexpr int DesignedLeft = 211;
constexpr int DesignedTop = 257;
constexpr QSize DesignedOuterSize(954, 622);

// Windows system colours with their classic values.
const QColor ActiveCaption(153, 180, 209);
const QColor GradientActiveCaption(185, 209, 234);
const QColor WindowTextColour(0, 0, 0);
const QColor Navy(0, 0, 128);

// Arial where it is installed, else its metric twin; "MS Sans Serif" has no such twin and gets
// the nearest sans-serif.
QFont DesignedFont(const QString& family, int pixelSize, bool bold) {
  QFont font;
  font.setFamilies({family, QStringLiteral("Liberation Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QFont Arial(int pixelSize, bool bold) {
  return DesignedFont(QStringLiteral("Arial"), pixelSize, bold);
}

QFont MsSansSerif(int pixelSize, bool bold) {
  return DesignedFont(QStringLiteral("MS Sans Serif"), pixelSize, bold);
}

// Sets `role` to `colour` in every state of `widget` (active, inactive, disabled).
void SetColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget.palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, role, colour);
  }
  widget.setPalette(palette);
}

// A multi-line text box as the window uses them: editable, wrapping at the right edge, no scroll
// bars, and Tab moves on to the next control.
QPlainTextEdit* CreateMemo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setTabChangesFocus(true);
  // The narrow margins of a Windows edit box: the instruction lines were broken to fit them.
  memo->document()->setDocumentMargin(2);
  return memo;
}

const char* const Instructions =
    "\n"
    "Bedienungsanleitung:\n"
    "\n"
    "\n"
    "1. Auf Start drücken\n"
    "\n"
    "2. Wähle eine Datei, die du nach dem\n"
    "vorgegebenen Schema mit dem Editor\n"
    "erstellt hast, aus.\n"
    "\n"
    "3. Bei Gleichungen mit vielen Variablen \n"
    "rechnet der Pc jetzt eine Weile. \n"
    "\n"
    "4. Et voilá! Das Ergebnis!";

// The designed place of the window's outer frame when the window fits there within the
// screen's available area (without panels and docks); otherwise the nearest place within it, and
// its top-left corner when the window is larger than the area, so that the Start button and the
// top of the panel stay on the screen.
QPoint FittedPosition(const QRect& available) {
  const int left = std::min(DesignedLeft, available.right() + 1 - DesignedOuterSize.width());
  const int top = std::min(DesignedTop, available.bottom() + 1 - DesignedOuterSize.height());
  return {std::max(left, available.left()), std::max(top, available.top())};
}

// How often the window looks whether the report page being built is done.
constexpr int ReportPollPeriod = 50;  // milliseconds

void ReadDecimalSeparator() { SetDecimalSeparator(QLocale().decimalPoint().toStdString()); }

// Writes `html` as the report page of `chosen` (<chosen>.html) and returns its name.
//   throws  EInOutError when it cannot be written, its text naming the page and why
std::string WriteReport(const std::string& chosen, const std::string& html) {
  std::string name = chosen + ".html";
  errno = 0;
  std::FILE* out = std::fopen(name.c_str(), "wb");
  bool written = out != nullptr && std::fwrite(html.data(), 1, html.size(), out) == html.size();
  int failure = errno != 0 ? errno : EIO;
  if (out != nullptr && std::fclose(out) != 0) {
    if (written) failure = errno != 0 ? errno : EIO;
    written = false;
  }
  if (!written) {
    throw EInOutError(failure,
                      "Bericht " + name + " nicht schreibbar: " + WriteFailureReason(failure))
        .At(name, failure);
  }
  return name;
}

// Opens the file `name` (a report page, a run log) through `openUrl`; where no program takes it,
// raises an error whose text gives the file's place, so that it can be opened by hand.
void OpenOrSayWhere(const std::function<bool(const QUrl&)>& openUrl, const std::string& name,
                    const char* noProgram) {
  if (openUrl(QUrl::fromLocalFile(QFile::decodeName(name.c_str())))) return;
  throw EError(std::string(noProgram) + " " + name + " und lässt sich von Hand öffnen");
}

constexpr const char* NoBrowser = "Kein Browser ließ sich starten; der Bericht steht in";
constexpr const char* NoViewer =
    "Kein Programm zum Anzeigen ließ sich starten; das Protokoll steht in";

// The dialog of a press, remembering the file it chose.
class TRecordingChooser final : public IFileChooser {
 public:
  explicit TRecordingChooser(IFileChooser& inner) : inner_(inner) {}
  bool Execute() override {
    const bool taken = inner_.Execute();
    if (taken) chosen = inner_.FileName();
    return taken;
  }
  std::string FileName() const override { return inner_.FileName(); }
  std::string chosen;

 private:
  IFileChooser& inner_;
};

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Simplex-Algorithmus: Ax=b, c*x->min "));
  SetColour(*this, QPalette::Window, ActiveCaption);
  SetColour(*this, QPalette::WindowText, WindowTextColour);
  setAutoFillBackground(true);
  setFont(MsSansSerif(11, false));
  move(FittedPosition(screen()->availableGeometry()));
  resize(DesignedOuterSize);

  // The controls in the order of their creation.
  Label1 = new QLabel(QStringLiteral("Simplexverfahren "), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(16, 16, 138, 19);
  Label1->setFont(Arial(16, true));
  Label1->setAutoFillBackground(true);
  SetColour(*Label1, QPalette::Window, ActiveCaption);
  SetColour(*Label1, QPalette::WindowText, Qt::white);

  ausgabeMemo = CreateMemo(this, "ausgabeMemo");
  ausgabeMemo->setGeometry(288, 24, 553, 489);
  ausgabeMemo->setFont(MsSansSerif(13, true));
  SetColour(*ausgabeMemo, QPalette::Base, GradientActiveCaption);
  SetColour(*ausgabeMemo, QPalette::Text, Navy);

  Button1 = new QPushButton(QStringLiteral("Start"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(96, 120, 65, 49);
  Button1->setFont(Arial(19, false));
  SetColour(*Button1, QPalette::ButtonText, WindowTextColour);
  Button1->setToolTip(QStringLiteral("Liest Daten ein und startet Simplex"));
  // A focused push button answers Enter as well as the space bar.
  Button1->setAutoDefault(true);

  Memo1 = CreateMemo(this, "Memo1");
  Memo1->setGeometry(32, 256, 233, 257);
  Memo1->setFont(Arial(12, true));
  SetColour(*Memo1, QPalette::Base, ActiveCaption);
  SetColour(*Memo1, QPalette::Text, Qt::white);
  Memo1->setPlainText(QString::fromUtf8(Instructions));

  dlg_DateiOeffnen = std::make_unique<TOpenFileDialog>(this);
  exactSolver = std::make_shared<TInProcessExactSolver>();

  setTabOrder(ausgabeMemo, Button1);
  setTabOrder(Button1, Memo1);
  ausgabeMemo->setFocus(Qt::OtherFocusReason);

  connect(Button1, &QPushButton::clicked, this,
          [this] { RunEventHandler(this, [this] { Button1Click(); }); });
  openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  ausgabeMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ausgabeMemo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowPanelMenu(at); });
  reportPoll_ = new QTimer(this);
  reportPoll_->setInterval(ReportPollPeriod);
  connect(reportPoll_, &QTimer::timeout, this, [this] { PollReport(); });

  ReadDecimalSeparator();
}

TForm1::~TForm1() = default;

void TForm1::Button1Click() { RunPress(*dlg_DateiOeffnen); }

void TForm1::RunPress(IFileChooser& chooser) {
  TMemoPanel panel(*ausgabeMemo);
  TButtonFocus focus(*Button1);
  TRecordingChooser recording(chooser);
  // An LP or MPS file is converted into the standard form first; any other runs as ever.
  auto conversion = std::make_unique<TGeneralPress>();
  TZeroedPtr<TWorkspace> state = MakeZeroed<TWorkspace>();
  // The record: the path is recorded for the report, and the judge asks with the tableaux of
  // its iterations, so that its answer serves the report; not with the sensitivity analysis,
  // which may cost many times the decision and which only a report needs: the first page of an
  // optimum asks for it (ReportAnswerOf).
  auto record = std::make_shared<TRunRecord>();
  record->keepPath = true;
  const std::filesystem::file_time_type started = std::filesystem::file_time_type::clock::now();
  const auto remember = [&](bool completed, std::string errorText) {
    if (recording.chosen.empty()) return;  // cancelled: the last run stays the last
    lastRun_.chosen = recording.chosen;
    // The run log's text, which the report shows: a run that ended before it wrote its run log
    // left an older one, not its own.
    lastRun_.runLog = ReadRunLog(recording.chosen + ".out", started);
    lastRun_.record = std::move(record);
    lastRun_.state = std::move(state);
    lastRun_.completed = completed;
    lastRun_.errorText = std::move(errorText);
    lastRun_.press = std::move(conversion);
  };
  // The exact decision runs off the window's thread, which keeps the window alive meanwhile.
  TOffThreadExactSolver exact(exactSolver, *ausgabeMemo);
  try {
    RunStartCommand(recording, panel, focus, state.get(), &exact, conversion.get(), nullptr, {},
                    record.get());
  } catch (const std::exception& error) {
    remember(false, ErrorBoxText(error.what()));
    throw;
  }
  remember(true, {});
}

std::string TForm1::LastRunLog() const {
  return lastRun_.chosen.empty() ? std::string() : lastRun_.chosen + ".out";
}

bool TForm1::StartReportOfLastRun() {
  if (lastRun_.chosen.empty() || ReportBuilding()) return false;
  TReportInputs inputs;
  inputs.chosen = lastRun_.chosen;
  if (lastRun_.completed) inputs.completed = lastRun_.state;
  inputs.errorText = lastRun_.errorText;
  inputs.record = lastRun_.record;
  inputs.runLog = lastRun_.runLog;
  inputs.press = lastRun_.press;
  inputs.exact = exactSolver;
  reportJob_ = std::make_unique<TReportJob>(std::move(inputs));
  reportChosen_ = lastRun_.chosen;
  reportRecord_ = lastRun_.record;
  reportPoll_->start();
  return true;
}

void TForm1::PollReport() {
  if (reportJob_ == nullptr || !reportJob_->Finished()) return;
  // While a handler runs (a press), the page waits for its end.
  if (EventHandlerRunning()) return;
  reportPoll_->stop();
  const std::unique_ptr<TReportJob> job = std::move(reportJob_);
  const std::string chosen = std::move(reportChosen_);
  // The exact answer that the page asked for stays with the record of its press, so that
  // another page of that press does not ask again (the thread no longer reads the record).
  const std::shared_ptr<TRunRecord> record = std::move(reportRecord_);
  std::optional<TExactReply> asked = job->TakeAskedAnswer();
  if (asked && asked->readable && asked->errorText.empty() && record != nullptr &&
      ReportAnswerOf(*record) == nullptr) {
    // Asked with the sensitivity analysis: from now on it serves every page.
    record->exact = std::move(asked);
    record->exactRanged = true;
  }
  RunEventHandler(this, [this, &job, &chosen] {
    OpenOrSayWhere(openUrl, WriteReport(chosen, job->Page()), NoBrowser);
  });
}

void TForm1::ShowPanelMenu(const QPoint& at) {
  const std::unique_ptr<QMenu> menu(ausgabeMemo->createStandardContextMenu(at));
  menu->addSeparator();
  // While a page is being built, its entry says so and cannot start another.
  QAction* report = menu->addAction(ReportBuilding() ? QStringLiteral("Bericht wird erstellt …")
                                                     : QStringLiteral("Bericht im Browser öffnen"));
  report->setObjectName(QStringLiteral("berichtOeffnen"));
  report->setEnabled(!lastRun_.chosen.empty() && !ReportBuilding());
  QAction* log = menu->addAction(QStringLiteral("Protokoll öffnen"));
  log->setObjectName(QStringLiteral("protokollOeffnen"));
  const std::string logName = LastRunLog();
  log->setEnabled(!logName.empty() && QFileInfo::exists(QFile::decodeName(logName.c_str())));
  connect(report, &QAction::triggered, this,
          [this] { RunEventHandler(this, [this] { StartReportOfLastRun(); }); });
  connect(log, &QAction::triggered, this, [this, logName] {
    RunEventHandler(this, [this, &logName] { OpenOrSayWhere(openUrl, logName, NoViewer); });
  });
  menu->exec(ausgabeMemo->mapToGlobal(at));
}

void TForm1::RunProblemFile(const QString& path) {
  const QString fullPath = QFileInfo(path).absoluteFilePath();
  if (auto* dialog = dynamic_cast<TOpenFileDialog*>(dlg_DateiOeffnen.get())) {
    dialog->SetFileName(fullPath);
  }
  TFixedChooser chosen(QFile::encodeName(fullPath).toStdString());
  RunEventHandler(this, [this, &chosen] { RunPress(chosen); });
}

// Qt learns the window's frame only once the window manager has framed it, which it announces by
// moving the window; until then the frame counts as nothing.
void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitOuterSize();
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitOuterSize();
}

void TForm1::FitOuterSize() {
  const QSize frame = frameGeometry().size() - size();
  if (outerSizeFitted_ || frame == QSize(0, 0)) {
    return;
  }
  outerSizeFitted_ = true;
  resize(DesignedOuterSize - frame);
}

void TForm1::closeEvent(QCloseEvent* event) {
  CancelRunningHandler();
  // A page still being built is no longer wanted: its thread runs out on its own.
  reportPoll_->stop();
  reportJob_.reset();
  QWidget::closeEvent(event);
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    ReadDecimalSeparator();
  }
  QWidget::changeEvent(event);
}
