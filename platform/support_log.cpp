/*
 * Collects formatted, time-stamped lines from any thread in a bounded queue and hands them to one
 * writer thread, which appends them to a file and rotates it by size. Log formats and stamps a
 * line and Append queues it; Open starts the writer, which drains the queue in batches; Flush
 * waits on the counts appended_ and written_. The mutex lock_ guards these counts together with
 * the queue. Lines queued before Open stay queued until it runs.
 */
#include "platform/support_log.h"

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/whole_files.h"

namespace platform {
namespace {

// Lines waiting for the writer; a disk that stalls for long must not make the log grow unbounded.
constexpr std::size_t kMaxWaitingLines = 512;

std::string TimeStamp() {
  using namespace std::chrono;
  // Gives YYYY-MM-DDThh:mm:ss.mmmZ in UTC; the time of day is what remains after the day is
  // floored away, already cut to whole milliseconds.
  const auto now = floor<milliseconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(now - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                int(time.minutes().count()), int(time.seconds().count()),
                int(time.subseconds().count()));
  return text;
}

class SupportLog {
 public:
  // Runs at exit for the static log; before the writer ends, it still writes every waiting line,
  // because it stops only on an empty queue.
  ~SupportLog() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable()) writer_.join();
  }

  void Open(const std::string& path, std::uint64_t maxBytes) {
    std::lock_guard<std::mutex> guard(lock_);
    // Only the first call starts a writer; later paths and sizes are ignored.
    if (writer_.joinable()) return;
    writer_ = std::thread([this, path, maxBytes] { WriteLines(path, maxBytes); });
  }

  void Append(std::string line) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      // A dropped line is not counted in appended_, so Flush never waits for it.
      if (waiting_.size() >= kMaxWaitingLines) return;
      waiting_.push_back(std::move(line));
      ++appended_;
    }
    changed_.notify_all();
  }

  void Flush(int timeoutMs) {
    std::unique_lock<std::mutex> guard(lock_);
    if (!writer_.joinable()) return;
    // Lines appended after this call do not extend the wait.
    const std::uint64_t target = appended_;
    changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                      [&] { return written_ >= target; });
  }

 private:
  void WriteLines(const std::string& path, std::uint64_t maxBytes) {
    std::optional<WritableFile> file;
    std::uint64_t size = 0;
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
      changed_.wait(guard, [&] { return stopping_ || !waiting_.empty(); });
      // The queue can be empty here only once stopping_ is set, so it is drained before the writer
      // returns.
      if (waiting_.empty()) return;
      std::deque<std::string> batch;
      batch.swap(waiting_);
      guard.unlock();
      // Each batch reaches the file at once, in one write per file: the process may end at any
      // moment.
      std::string text;
      const auto writeText = [&] {
        if (file && !text.empty() && file->Write(text.data(), text.size())) size += text.size();
        text.clear();
      };
      for (const std::string& line : batch) {
        // With maxBytes 100, size 90 and 8 bytes pending, a 5-byte line makes 103: the 8 bytes are
        // written, the file becomes path + ".1", and the line starts a new file.
        if (file && size + text.size() + line.size() > maxBytes) {
          writeText();
          file.reset();
          RemoveFile(path + ".1");
          MoveFileReplacing(path, path + ".1");
        }
        if (!file) {
          MakeFolderTree(FolderOf(path));
          file = WritableFile::Append(path, 0644);
          // An existing file is appended to, so its present size counts toward maxBytes; when it
          // cannot be opened, the batch's lines are lost but still counted below.
          size = file ? file->Size().value_or(0) : 0;
        }
        text += line;
      }
      writeText();
      guard.lock();
      // Counts lines handled, written or not, so Flush does not wait on a disk that refuses them.
      written_ += batch.size();
      changed_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::string> waiting_;
  std::uint64_t appended_ = 0;
  std::uint64_t written_ = 0;
  bool stopping_ = false;
  std::thread writer_;
};

SupportLog& TheLog() {
  static SupportLog log;
  return log;
}

}  // namespace

void OpenSupportLog(const std::string& path, std::uint64_t maxBytes) {
  TheLog().Open(path, maxBytes);
}

void Log(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list copy;
  va_copy(copy, args);
  // Measures with a copy, because args is needed again to format.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line = TimeStamp() + " ";
  if (length > 0) {
    const std::size_t at = line.size();
    // Room for the text and vsnprintf's terminating NUL, which line.back() later turns into the
    // newline.
    line.resize(at + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(line.data() + at, static_cast<std::size_t>(length) + 1, format, args);
    // Texts from outside (an engine's error, a server's status line) must not break the one line.
    for (std::size_t i = at; i < line.size(); ++i) {
      if (line[i] == '\n' || line[i] == '\r') line[i] = ' ';
    }
    line.back() = '\n';
  } else {
    // An empty or failed format still gives a stamped line.
    line += '\n';
  }
  va_end(args);
  TheLog().Append(std::move(line));
}

void FlushSupportLog(int timeoutMs) {
  TheLog().Flush(timeoutMs);
}

}  // namespace platform
