#pragma once
// The preferences store: the player's choices and progress (stars, designs, sound switches,
// saved matches, one-shot scene flags) as named integers and strings. Kept in memory, written
// out by Save as one JSON object, e.g. {"bgIdx":3,"savedgame_0":"{...}"}: a JSON integer is an
// int entry, a JSON string a string entry.
//
// Damage policy, decided so that nothing the player earned is lost to bad input:
// - a file that is not JSON, not an object, or over kMaxJsonBytes is set aside (renamed, its
//   bytes intact) and the store starts empty; one log line says so and where the copy went.
// - a file that is an object with some entries of the wrong type (not an integer within 32
//   bits, not a string) keeps every good entry; the bad ones are dropped, the original file is
//   set aside all the same (so the dropped values can still be recovered) and the cleaned
//   store is written back at once. Again one log line.
// - when the damaged text cannot be set aside (the copy's name is too long for the file
//   system, the quota is full), it stays where it is, untouched: the run plays on defaults in
//   memory and saves nothing, so the next run still finds it.
// - a place that is not a store at all (a device, a FIFO, a socket, a folder) is never opened,
//   renamed or replaced; the run plays on defaults and saves nothing.
// A missing file is simply an empty store and is not reported.
//
// What the player should hear of all this (a failed save, a store kept read-only) the store
// keeps as one notice per run for the game to show.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/dates.h"

namespace plat {

// Where the engine layer writes its log lines.
using LogSink = std::function<void(const std::string&)>;

// The persistent place behind the store: a file on the desktop, localStorage on the web, memory
// in tests.
class StoreMedium {
  public:
    virtual ~StoreMedium() = default;
    // The stored text; nothing when nothing was ever stored. A medium may cut the text short
    // just past kMaxJsonBytes, since such a text is refused anyway.
    virtual std::optional<std::string> Read() = 0;
    // Replaces the stored text as one step: afterwards either the new or the old text is
    // stored, never a mix. False (the old text kept) when it could not be written.
    virtual bool Write(const std::string& text) = 0;
    // Moves the stored text out of the way, intact, so the store can start afresh; false when
    // that failed.
    virtual bool SetAside() = 0;
    // Names the medium in log lines (a path, "memory").
    virtual std::string Describe() = 0;
    // Why the last Write or SetAside failed, for the log line; may be empty.
    virtual std::string LastError() { return {}; }
    // Where the last SetAside put the text, for the log line; may be empty.
    virtual std::string SetAsideName() { return {}; }
    // Why this place is no store at all (a device, a FIFO, a folder), or empty when it is one.
    // A refused medium is never read, written or set aside.
    virtual std::string Refusal() { return {}; }
    // False when the stored text must be kept as it is (a read-only file): saves are refused.
    virtual bool Writable() { return true; }
};

// What the player is told about the store, at most once per run.
enum class StoreNotice : uint8_t {
    None,
    SaveFailed,  // a save could not be written (read-only or missing folder, full disk, quota)
    NotSaving,   // the stored text could not be used nor set aside, or the place is no store:
                 // it is left untouched and nothing is saved this run
    ReadOnly,    // the store file is read-only: it is kept as it is and nothing is saved
};

// Why a place cannot hold the store (lstat, and stat through a symlink): "a FIFO", "a folder",
// "a character device"...; empty for a regular file or nothing at all. Never opens path.
std::string NotAStoreFile(const std::string& path);

// The file a store path names: path itself, or the end of its chain of symlinks (relative links
// resolved against their own folder). That file need not exist.
std::string StoreTarget(const std::string& path);

// Keeps one copy of the game on a store file at a time: an advisory lock (flock) on
// "<file>.lock" beside the file the path names, held while the object lives. Once the lock is
// held, the temporary files a killed save left behind are removed.
class StoreLock {
  public:
    enum class Result : uint8_t {
        Taken,     // this run owns the store
        Busy,      // another run holds it
        NotAFile,  // the path names a device, a FIFO, a socket or a folder (nothing was made)
        NoLock,    // the lock file could not be made (e.g. a read-only folder): run unlocked
    };
    static StoreLock Take(const std::string& path);
    StoreLock() = default;
    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

    Result result() const { return result_; }
    // A sentence for the player when the run cannot go on (Busy, NotAFile), or why the lock
    // is missing (NoLock); empty when Taken.
    const std::string& message() const { return message_; }

  private:
    Result result_ = Result::NoLock;
    std::string message_;
    int fd_ = -1;
};

// A JSON file. Write creates a temporary file of its own, "<file>.tmp-<pid>-<n>" in the file's
// folder (O_EXCL, never through a link, mode 0600), flushes it to disk (fsync) and renames it
// over the file, so a crash mid-save leaves the previous file whole; a leftover temporary file
// is never read. When the path is a symlink, the file is its target: the link stays a link and
// the target is replaced in its own folder. SetAside renames the file to
// "<file>.damaged-YYYYMMDD-HHMMSS" (UTC from the clock; "-2", "-3"... if that name is taken).
// An existing file that cannot be read reads as "" (damaged), so it is set aside, not
// overwritten. A read-only file is not writable; anything but a regular file is refused.
class FileMedium final : public StoreMedium {
  public:
    // clock: for the set-aside name; null means the system clock.
    explicit FileMedium(std::string path, base::Clock* clock = nullptr);
    std::optional<std::string> Read() override;
    bool Write(const std::string& text) override;
    bool SetAside() override;
    std::string Describe() override { return path_; }
    std::string LastError() override { return lastError_; }
    std::string SetAsideName() override { return asideName_; }
    std::string Refusal() override;
    bool Writable() override;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    base::Clock* clock_;
    base::SystemClock systemClock_;
    std::string lastError_;
    std::string asideName_;
    unsigned tempCount_ = 0;  // temporary files made by this medium
};

// Text kept in memory. Tests reach in through its fields to plant damage or make writes fail.
class MemoryMedium final : public StoreMedium {
  public:
    std::optional<std::string> Read() override { return text; }
    bool Write(const std::string& newText) override;
    bool SetAside() override;
    std::string Describe() override { return "memory"; }
    std::string LastError() override { return failWrites ? "write refused" : ""; }
    std::string SetAsideName() override { return "memory (set aside)"; }

    std::optional<std::string> text;   // what is stored
    std::optional<std::string> aside;  // what the last SetAside moved away
    bool failWrites = false;           // makes Write fail, keeping text
    bool failSetAside = false;         // makes SetAside fail, keeping text
    int writes = 0;                    // successful writes
};

// The key-value store the game reads and writes through (has, get, set, delete, save).
class PrefsStore {
  public:
    // Loads what medium holds now (see the damage policy above); log receives at most one line
    // per load and one per failed save.
    explicit PrefsStore(std::unique_ptr<StoreMedium> medium, LogSink log = {});
    // Saves unsaved changes, like a store that saves on its own at exit.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool HasKey(std::string_view key) const;
    // The int stored under key; def when the key is absent or holds a string.
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    void SetInt(std::string_view key, int32_t value);
    // The string stored under key; def when the key is absent or holds an int.
    std::string GetString(std::string_view key, std::string_view def = "") const;
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    // Writes the whole store to the medium if anything changed since the last good save. False
    // (the old stored text kept, the changes still pending) when it could not be written, when
    // the store has grown past kMaxJsonBytes (such a text would be refused on the next load, so
    // it is never written), or when this run saves nothing (see the damage policy). Each new
    // reason is logged once.
    bool Save();
    // False when this run saves nothing: the stored text is kept as it was found.
    bool saving() const { return !blocked_; }
    // The notice for the player, once: the first call after something worth telling returns
    // it, every later call None.
    StoreNotice TakeNotice();

    // The JSON text Save writes.
    std::string Serialize() const;
    StoreMedium& medium() { return *medium_; }

  private:
    using Entry = std::variant<int32_t, std::string>;
    void Load();
    void Report(const std::string& line) const;
    void Notice(StoreNotice notice);
    void ReportSaveFailure(const std::string& line, StoreNotice notice);

    std::unique_ptr<StoreMedium> medium_;
    LogSink log_;
    std::map<std::string, Entry, std::less<>> entries_;
    bool dirty_ = false;
    bool blocked_ = false;  // this run saves nothing
    StoreNotice notice_ = StoreNotice::None;
    bool noticeTaken_ = false;
    std::string lastFailure_;  // the last save failure logged
};

// The file of the desktop game: $DOMINOES_PREFS if set and not empty, else
// $XDG_CONFIG_HOME/dominoes/prefs.json, else ~/.config/dominoes/prefs.json (HOME, or the
// password database when HOME is unset). The folders are created (mode 0700) if missing.
std::string DefaultPrefsPath();

}  // namespace plat
