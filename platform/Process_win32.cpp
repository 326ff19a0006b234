#include "platform/Process.h"

#include "platform/FileSys.h"
#include "platform/Text.h"
#include "platform/WinText.h"

#include <memory>
#include <string>
#include <windows.h>

namespace vorlamix {

namespace {

struct TCloseHandle {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using THandle = std::unique_ptr<void, TCloseHandle>;

std::string LastError(const char* call) { return std::string(call) + " failed: error " + std::to_string(GetLastError()); }

} // namespace

// The shell's open: a target that is no web or file address yet becomes one
// ("file:" + full path when something exists there, otherwise "http:").
const char* OpenerName() { return "the shell"; }

// ShellExecute hands the target on and gives no process to follow.
std::optional<int> TChildWatch::Ended() { return 0; }

bool OpenWithSystem(std::string_view target, TPhrase& error, TChildWatch*) {
  std::string t(target);
  const std::string lower = Lower(t);
  if (!lower.starts_with("http:") && !lower.starts_with("https:") && !lower.starts_with("file:")) {
    const size_t hash = t.find('#');
    const std::string before = t.substr(0, hash), after = hash == std::string::npos ? "" : t.substr(hash);
    wchar_t full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameW(Wide(before).c_str(), MAX_PATH * 4, full, nullptr);
    const std::string path = n > 0 && n < MAX_PATH * 4 ? Utf8(full) : before;
    t = FileType(path) != 0 ? "file:" + path + after : "http:" + before + after;
  }
  // ShellExecute's answer is a number above 32 when the opener started.
  const auto answer = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, Wide(t).c_str(), nullptr, nullptr, SW_SHOWDEFAULT));
  if (answer > 32) return true;
  error = TPhrase(VX_N("the shell could not open it (ShellExecute answered %d)"), {std::to_string(answer)});
  return false;
}

// The command processor is the system's own (never one found through the
// search path or the current folder), started as a child we hold, so a
// batch file that hangs, or a cmd that never returns, costs the caller at
// most `timeoutMs`. The child inherits no handles: nothing it or the
// programs it starts write can hold the caller's output open.
TRunResult RunBatchFile(std::string_view folder, std::string_view name, int timeoutMs) {
  TRunResult result;
  wchar_t systemFolder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(systemFolder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    result.Error = LastError("GetSystemDirectoryW");
    return result;
  }
  const std::wstring processor = std::wstring(systemFolder, length) + L"\\cmd.exe";
  // ".\\" + the name: the file in the working folder and nothing else, even
  // where NoDefaultCurrentDirectoryInExePath keeps cmd from looking there
  // for a bare name.
  std::wstring commandLine = L"cmd.exe /d /c .\\" + Wide(name);
  const std::wstring workingFolder = Wide(folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // Under Wine (and Proton) a new process now and then dies before it has
  // started (its loader could not reserve its memory), which CreateProcess
  // reports as an internal error: the command processor is tried twice more.
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(50);
    started = CreateProcessW(processor.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                             workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &info) != 0;
    if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
  }
  if (!started) {
    result.Error = LastError("CreateProcessW");
    return result;
  }
  const THandle process(info.hProcess), thread(info.hThread);
  result.Started = true;
  result.ProcessId = info.dwProcessId;
  const DWORD waited = WaitForSingleObject(info.hProcess, static_cast<DWORD>(timeoutMs > 0 ? timeoutMs : 0));
  if (waited == WAIT_OBJECT_0) {
    result.Ended = true;
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    result.ExitCode = code;
  } else {
    result.Error = waited == WAIT_TIMEOUT ? "still running after " + std::to_string(timeoutMs) + " ms" : LastError("WaitForSingleObject");
  }
  return result;
}

} // namespace vorlamix
