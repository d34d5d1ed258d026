// kx5-konfig.exe: the window on Windows, drawn by Win32 controls from the same
// window model and layout tables as the Qt window.
// windows.h first: the other system headers need its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ReportingHost.h"
#include "app/ServiceReport.h"
#include "app/TMain.h"
#include "layout/WindowLayout.h"
#include "platform/FileAccess.h"
#include "platform/IniSettings.h"
#include "platform/PortEnumerator.h"
#include "platform/SystemPortEnumerator.h"
#include "platform/SystemSerialPort.h"
#include "platform/UserFolders.h"
#include "sim/SimulatedPort.h"
#include "win32/ChartPainter.h"
#include "win32/FormWindow.h"
#include "win32/LogEditor.h"
#include "win32/Text.h"
#include "win32/Win32Host.h"
#include "win32/Win32Loop.h"

namespace kx5::win32 {
namespace {

constexpr char kUsage[] =
    "Usage: kx5-konfig [options] [FILE.ncf]\n"
    "Service tool for the KX-5 GSM temperature recorder.\n\n"
    "  --port COMn         Adds the serial port COMn to the list and selects it.\n"
    "  --simulate          Lists a simulated KX-5 as the port SIM and selects it; the\n"
    "                      run changes none of the user's settings.\n"
    "  --connect           Connects and logs in as soon as the window is up.\n"
    "  --settings FILE     Reads and keeps the settings in this INI file.\n"
    "  --state-file FILE   Writes the window's state, read back from its controls, to FILE\n"
    "                      twice a second (for tests).\n"
    "  -h, --help          Shows this help.\n"
    "  -v, --version       Shows the version.\n";

// What the command line asks for; an empty string means the option was not given.
struct Options {
  bool simulate = false, connect = false;
  std::vector<std::string> ports;  // --port: listed first, the first one selected
  std::string stateFile, configFile, settingsFile;
};

// The ports the window lists: the simulator's when it runs, those given on the command line,
// then the system's.
struct Ports : PortEnumerator {
  // Starts from the extra ports and adds the system's whose names are not there yet: with --port
  // COM3 and a system that has COM3 and COM5, the list is COM3, COM5. When the system's list can't
  // be had, the extra ports are still returned.
  std::optional<std::vector<PortInfo>> Enumerate() override {
    std::vector<PortInfo> list = extra;
    if (const auto found = system.Enumerate()) {
      for (const PortInfo& p : *found) {
        const bool listed =
            std::any_of(list.begin(), list.end(), [&](const PortInfo& e) { return e.name == p.name; });
        if (!listed) list.push_back(p);
      }
    }
    return list;
  }
  // The simulator's name is answered from the flag and never reaches the system; a port given with
  // --port is looked up there like the others.
  bool Present(const std::string& name) override {
    return name == sim::SimulatedPort::kPortName ? simulated : system.Present(name);
  }
  // Run fills this and the flag below before the main form is given the ports.
  std::vector<PortInfo> extra;
  bool simulated = false;
  SystemPortEnumerator system;
};

void Show(const char* text, UINT icon) {
  // A console, when started from one; else a message box.
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    // A windowed program's stdout is not tied to the console it has just attached to, so the
    // console is opened by name. If that fails, the message box below is used.
    std::FILE* out = std::fopen("CONOUT$", "w");
    if (out) {
      std::fputs(text, out);
      std::fclose(out);
      return;
    }
  }
  MessageBoxW(nullptr, Wide(text).c_str(), L"KX-5 Konfig", icon | MB_OK);
}

// Gives the options, or nothing when the program should end at once, with exitCode set to 0 after
// help or version and 2 after an error. Help and version act as soon as they are met, even if an
// earlier argument was wrong; of several errors the last is shown.
std::optional<Options> Parse(int& exitCode) {
  int argc = 0;
  // Read from the system as UTF-16, so names outside the ANSI code page survive. The array is one
  // block, released by LocalFree on each way out; index 0 is the program itself.
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  Options o;
  std::vector<std::string> files;
  std::string error;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = Narrow(argv[i]);
    if (arg == "--simulate") {
      o.simulate = true;
    } else if (arg == "--connect") {
      o.connect = true;
    } else if (arg == "--state-file" && i + 1 < argc) {
      // The increment consumes the value, so the loop does not read it as an argument of its own.
      o.stateFile = Narrow(argv[++i]);
    } else if (arg == "--port" && i + 1 < argc) {
      o.ports.push_back(Narrow(argv[++i]));
    } else if (arg == "--settings" && i + 1 < argc) {
      o.settingsFile = Narrow(argv[++i]);
    } else if (arg == "--port" || arg == "--settings" || arg == "--state-file") {
      // Reached only when the option is the last argument, as the branches above take it whenever
      // something follows.
      error = "The option '" + arg + "' needs a value.";
    } else if (arg == "-h" || arg == "--help" || arg == "-?") {
      Show(kUsage, MB_ICONINFORMATION);
      LocalFree(argv);
      exitCode = 0;
      return std::nullopt;
    } else if (arg == "-v" || arg == "--version") {
      Show("KX-5 Konfig " KX5_VERSION "\n", MB_ICONINFORMATION);
      LocalFree(argv);
      exitCode = 0;
      return std::nullopt;
    } else if (!arg.empty() && arg[0] == '-') {
      error = "Unknown option '" + arg + "'.";
    } else {
      files.push_back(arg);
    }
  }
  LocalFree(argv);
  // A wrong option is reported in preference to a surplus file.
  if (error.empty() && files.size() > 1) error = "Only one file can be opened.";
  if (!error.empty()) {
    Show((error + "\n\n" + kUsage).c_str(), MB_ICONERROR);
    exitCode = 2;
    return std::nullopt;
  }
  if (!files.empty()) o.configFile = files.front();
  return o;
}

// Fills a .tmp file beside the target and then renames it over the target, so a test polling the
// file does not open it while it is being written.
void WriteAtomically(const std::string& file, const std::string& text) {
  const std::wstring target = Wide(file), temporary = target + L".tmp";
  HANDLE h = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  // The previous report then stays in place until the next attempt.
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  // Has to come before the move: the file was opened without sharing, and an open handle would
  // block the rename.
  CloseHandle(h);
  MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// Places a window of `size` in the middle of the work area of the monitor `beside` is on,
// no larger than that area.
void Center(HWND hwnd, SIZE size, HWND beside) {
  MONITORINFO info{};
  // GetMonitorInfoW needs the size to tell which structure it is given.
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(beside ? beside : hwnd, MONITOR_DEFAULTTOPRIMARY), &info);
  const RECT work = info.rcWork;
  // Work area 1920 wide, window 800 wide: w stays 800 and the left edge falls at 560. A window
  // 2500 wide is cut to 1920 and starts at the area's edge.
  const int w = std::min<int>(size.cx, work.right - work.left);
  const int h = std::min<int>(size.cy, work.bottom - work.top);
  // The area's own left and top are added because they are not zero on a second monitor or beside
  // a docked taskbar.
  SetWindowPos(hwnd, nullptr, work.left + (work.right - work.left - w) / 2,
               work.top + (work.bottom - work.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Builds the program from the loop outwards, runs it and returns the loop's exit code. Locals are
// destroyed in reverse order, so whatever holds a reference to another object has to be declared
// after it.
int Run(const Options& options) {
  INITCOMMONCONTROLSEX icc{sizeof icc,
                           ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);
  // Loading the library registers the rich edit window class, so it must happen before a window
  // creates such a control.
  LoadLibraryW(L"msftedit.dll");

  Win32Loop loop;
  SystemSerialPort systemPort(loop);
  std::unique_ptr<sim::SimulatedPort> simulator;
  Ports ports;
  for (const std::string& name : options.ports) ports.extra.push_back({name, name});
  if (options.simulate) {
    simulator = std::make_unique<sim::SimulatedPort>(loop, &systemPort);
    // Put in front of the ports from --port, so the simulator is the first entry when both are
    // given.
    ports.extra.insert(ports.extra.begin(), {sim::SimulatedPort::kPortName, sim::SimulatedPort::kDeviceName});
    ports.simulated = true;
  }
  SerialPort& port = simulator ? static_cast<SerialPort&>(*simulator) : systemPort;
  // The settings file kx5ctl shares; a try on the simulator reads it but changes nothing in it (a
  // file named on the command line is the caller's).
  IniSettings settings(options.settingsFile.empty() ? UserSettingsFile()
                                                    : PathFromUtf8(options.settingsFile));
  // With --settings the changes are kept even on the simulator.
  if (options.simulate && options.settingsFile.empty()) settings.setKeepsChanges(false);
  Win32Host system;
  // In front of it, what the tests read back of its message boxes and file dialogs.
  ReportingHost host(system);
  TMain main(WindowServices{loop, port, host, settings, ports});
  main.OnTerminate = [&loop] { loop.quit(0); };

  FormWindow window(main, layout::MainWindowLayout(), nullptr, true);
  // The host exists before the window because the main form needs it; until this call its dialogs
  // have no owner.
  system.setOwner(window.hwnd());
  // Closing the window only informs the form; the loop ends when the form calls OnTerminate.
  window.onClose = [&main] { main.FormClose(); };
  std::unique_ptr<LogEditor> log;
  // The editor exists only if the layout gave the control a window; later uses check for null.
  if (HWND view = window.handleOf(main.log.trm)) log = std::make_unique<LogEditor>(main.log.lines, view);
  // The chart follows the records and the thresholds it is drawn from.
  std::unique_ptr<ChartView> chart;
  if (HWND view = window.handleOf(main.log.Wykres))
    chart = std::make_unique<ChartView>(view, [&main] { return WindowLogChart(main); });
  // The chart is the one control painted here; others passed in are left alone.
  window.paintCustom = [&main, &chart](const Control& c, HDC dc, RECT r) {
    if (&c == &main.log.Wykres && chart) chart->paint(dc, r);
  };
  // The chart is drawn from the log, so a change of the lines has to repaint it.
  main.log.lines.observe(
      [&window, &main](LogView::Change, const LogView&) { window.repaint(main.log.Wykres); });

  // The windows that come and go with their forms, and the modal ones the host shows.
  std::vector<FormWindow*> active{&window};
  std::vector<std::unique_ptr<FormWindow>> side;
  for (Form* form : std::initializer_list<Form*>{&main.FormProgres, &main.FormCom, &main.FormJakieCOM}) {
    const layout::WindowLayout* table = layout::DialogLayout(form->name());
    // A form without a layout table gets no window.
    if (!table) continue;
    side.push_back(std::make_unique<FormWindow>(*form, *table, window.hwnd(), false));
    FormWindow* w = side.back().get();
    active.push_back(w);
    // Keeps w by value, since the variable ends with this pass of the loop while the observer
    // lives on.
    auto follow = [w, &window](const Form& f) {
      if (f.visible()) {
        Center(w->hwnd(), w->naturalWindowSize(), window.hwnd());
        // Shown without taking the focus, so a progress window does not interrupt typing in the
        // main one.
        ShowWindow(w->hwnd(), SW_SHOWNA);
      } else {
        ShowWindow(w->hwnd(), SW_HIDE);
      }
    };
    form->observe(follow);
    // The observer hears only later changes, so the present state is applied once by hand.
    follow(*form);
  }
  // Returns once the form is hidden or the program quits. The dialog's window lives on this call's
  // stack, so a modal form opened from another nests inside it.
  system.modal = [&](Form& form) {
    const layout::WindowLayout* table = layout::DialogLayout(form.name());
    if (!table) return;
    FormWindow dialog(form, *table, window.hwnd(), false);
    active.push_back(&dialog);
    Center(dialog.hwnd(), dialog.naturalWindowSize(), window.hwnd());
    // Blocks input to the main window; the loop below keeps serving timers and ports meanwhile.
    EnableWindow(window.hwnd(), FALSE);
    form.setVisible(true);
    ShowWindow(dialog.hwnd(), SW_SHOW);
    while (form.visible() && !loop.quitting()) loop.waitForEvents();
    // Matters when the loop was left by quitting, with the form still marked visible.
    form.setVisible(false);
    // Enabled again before the dialog's window is destroyed; otherwise Windows could activate
    // another program's window.
    EnableWindow(window.hwnd(), TRUE);
    // Must precede the end of the dialog, or the message filter would hold a dangling pointer.
    active.pop_back();
    SetForegroundWindow(window.hwnd());
  };
  loop.preTranslate = [&active](MSG& msg) {
    // Goes from the newest window back, so an open modal dialog gets a key before the windows
    // behind it.
    for (auto it = active.rbegin(); it != active.rend(); ++it)
      if ((*it)->preTranslate(msg)) return true;
    return false;
  };

  Center(window.hwnd(), window.naturalWindowSize(), nullptr);
  ShowWindow(window.hwnd(), SW_SHOW);
  UpdateWindow(window.hwnd());

  std::unique_ptr<Timer> report;
  if (!options.stateFile.empty()) {
    report = loop.createTimer(Millis(500), [&] {
      std::string text = window.stateReport();
      for (const auto& w : side) text += w->stateReport();
      // Without a modal dialog, active holds the main window and the side ones: with three side
      // windows that is 4, and a fifth entry is a modal dialog. Only the innermost is reported.
      if (active.size() > side.size() + 1) text += active.back()->stateReport();
      if (log) text += log->report("Main.trm");
      if (chart) text += chart->report("Main.Wykres");
      text += host.report();
      // A menu pulled down (its popup window shown, not only the menu bar's mode that Alt enters):
      // a test waits for it before it picks an item.
      bool dropped = false;
      // The callback captures nothing, as a plain function pointer is required; the address of
      // dropped travels in the LPARAM.
      EnumThreadWindows(
          GetCurrentThreadId(),
          [](HWND h, LPARAM found) -> BOOL {
            wchar_t name[16] = L"";
            GetClassNameW(h, name, 16);
            // #32768 is the system's window class for popup menus.
            if (IsWindowVisible(h) && wcscmp(name, L"#32768") == 0) *reinterpret_cast<bool*>(found) = true;
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&dropped));
      if (dropped) text += "MENU\topen\n";
      WriteAtomically(options.stateFile, text);
    });
    // A timer from the loop starts disabled.
    report->setEnabled(true);
  }
  // Posted instead of called, so the file opens from inside the running loop, where its message
  // boxes and dialogs find the window already shown.
  if (!options.configFile.empty()) loop.post(Millis(0), [&] { main.OpenFileGiven(options.configFile); });
  if (options.connect) loop.post(Millis(0), [&] { main.Button_polacz.Click(); });
  const int code = loop.run();
  // Its callback refers to the windows above, so it is let go before they are destroyed.
  report.reset();
  return code;
}

}  // namespace
}  // namespace kx5::win32

// The parameters are unused: Parse fetches the command line itself. Without options the program
// ends here, before any window is made, with the code Parse has set.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int exitCode = 0;
  const auto options = kx5::win32::Parse(exitCode);
  if (!options) return exitCode;
  return kx5::win32::Run(*options);
}
