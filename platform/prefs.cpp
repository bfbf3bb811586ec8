/*
 * Keeps integer and string settings in memory and persists them as one JSON object through a
 * medium, either a file or a string in memory. Constructing the store loads the text; setters
 * change the entries and mark them dirty, and Save or the destructor writes dirty entries back.
 * Text that cannot be used is set aside before anything replaces it, and if that fails the store
 * is blocked from saving. The lock and the file medium both resolve symbolic links first, so the
 * lock, temporary and set-aside files sit beside the real file. Take the lock before the medium
 * writes, because taking it deletes leftover temporary files.
 */
#include "platform/prefs.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

#include "base/json.h"

namespace plat {

namespace {

// Reads errno, so it has to run before any cleanup call such as close or unlink that could
// overwrite it.
std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// The folder part of path ("." when there is none).
std::string FolderOf(const std::string& path) {
    // "a/b.json" gives "a", "b.json" gives ".", and "/b.json" gives "/"; without the case for
    // slash 0 the last would give an empty folder name.
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Uses lstat, so a dangling link counts as existing and SetAside will not pick its name. Any lstat
// failure, not just a missing entry, reads as false.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// mkdir -p for the folder that holds file, new folders private to the user.
void MakeParentFolders(const std::string& file) {
    // For "/a/b/c.json" the folder is "/a/b" and the loop tries "/a", then "/a/b"; starting at 1
    // skips the empty part before a leading slash. A failed mkdir is not reported here; it shows
    // up when a file in that folder is opened.
    const std::string folder = FolderOf(file);
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos == folder.size() || folder[pos] == '/') {
            const std::string part = folder.substr(0, pos);
            if (!Exists(part)) mkdir(part.c_str(), 0700);
        }
    }
}

// The file name part of path.
std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What kind of thing a stat describes, for a message; empty for a regular file.
std::string KindOf(mode_t mode) {
    // The empty result doubles as "acceptable" in NotAStoreFile and Refusal, so every other kind
    // needs a non-empty text.
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a regular file";
}

// The start of the names of the temporary files of the store file target: the file's name
// (cut short so the whole name fits the file system's limit) and ".tmp-".
std::string TempPrefix(const std::string& target) {
    // With the usual limit of 255 bytes per name, 200 plus the 5 of ".tmp-" leaves 50 for the
    // process id, a dash and the counter that Write appends. StoreLock::Take finds litter by this
    // same prefix, so both must keep using it.
    return NameOf(target).substr(0, 200) + ".tmp-";
}

// "YYYYMMDD-HHMMSS" of the clock's UTC time, for the name of a set-aside file.
std::string Stamp(base::Clock& clock) {
    const base::DateTime t = base::UtcNow(clock);
    // Six ints of up to 11 characters, the dash and the terminator need 68 bytes, so even
    // out-of-range fields fit.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

}  // namespace

// Follows links one at a time, at most 40, because the final target may not exist yet and must
// still be named. A path that is not a link, or cannot be examined, comes back as it is.
std::string StoreTarget(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        // One byte more than the reported length: if readlink fills the whole buffer, the link may
        // have been cut off and is not followed. A reported size of 0 falls back to 255.
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(at.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return at;
        link.resize(static_cast<std::size_t>(n));
        // A relative link counts from the folder holding it: "/x/prefs.json" linking to "d/p.json"
        // becomes "/x/d/p.json". With no slash in the current path that folder is the working one,
        // so the link text stands alone.
        if (link[0] == '/' || at.find('/') == std::string::npos)
            at = link;
        else
            at = FolderOf(at) + "/" + link;
    }
    return at;  // a loop of links: NotAStoreFile says so
}

// Empty means a store can live here: a regular file, a link to one, or nothing yet. For a link,
// the second stat refills st with the target's details, so KindOf judges the target and not the
// link.
std::string NotAStoreFile(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) {
        if (stat(path.c_str(), &st) != 0) {
            if (errno == ELOOP) return "a loop of symbolic links";
            return {};  // a dangling link: the store's file is made at its target
        }
    }
    return KindOf(st.st_mode);
}

// --- StoreLock ---

StoreLock StoreLock::Take(const std::string& path) {
    // Each early return below carries a message and leaves no descriptor open. Busy is kept apart
    // from the other failures so a caller can tell a second running copy from a broken path.
    StoreLock lock;
    if (const std::string kind = NotAStoreFile(path); !kind.empty()) {
        lock.result_ = Result::NotAFile;
        lock.message_ = path + " is " + kind +
                        ", not a preferences file; give the path of a regular file (or of one "
                        "to be made)";
        return lock;
    }
    // Locking beside the resolved target makes two runs that reach one file through different
    // links compete for the same lock.
    const std::string target = StoreTarget(path);
    const std::string name = target + ".lock";
    // O_CLOEXEC matters for the lock: a child program that inherited the descriptor would keep it
    // held after this process closed its own. O_NOFOLLOW refuses a link in place of the lock file.
    lock.fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (lock.fd_ < 0) {
        lock.message_ = ErrnoText(("cannot make the lock file " + name).c_str());
        return lock;
    }
    struct stat st {};
    if (fstat(lock.fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(lock.fd_);
        lock.fd_ = -1;
        lock.message_ = "the lock file " + name + " is not a regular file";
        return lock;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for the other run to end.
    while (flock(lock.fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Captured now because close may change errno, and the result is chosen after it.
        const bool busy = errno == EWOULDBLOCK;
        lock.message_ = busy ? "the game is already running with the preferences file " + path +
                                   "; close the other copy of the game first"
                             : ErrnoText(("cannot lock " + name).c_str());
        close(lock.fd_);
        lock.fd_ = -1;
        if (busy) lock.result_ = Result::Busy;
        return lock;
    }
    lock.result_ = Result::Taken;
    // No other run writes this store now: temporary files left by a killed save are litter.
    const std::string prefix = TempPrefix(target);
    const std::string folder = FolderOf(target);
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string entry = e->d_name;
            // Ours, or the single "<file>.tmp" older versions of the game wrote through.
            const bool ours =
                entry.compare(0, prefix.size(), prefix) == 0 || entry == NameOf(target) + ".tmp";
            if (!ours) continue;
            const std::string full = folder + "/" + entry;
            struct stat est {};
            // A folder that happens to match the name is left alone, and unlinking a link removes
            // the link, not what it points to.
            if (lstat(full.c_str(), &est) == 0 && (S_ISREG(est.st_mode) || S_ISLNK(est.st_mode)))
                unlink(full.c_str());
        }
        closedir(d);
    }
    return lock;
}

// The source gives up its descriptor; otherwise both destructors would close the same number,
// releasing the lock early or closing an unrelated file.
StoreLock::StoreLock(StoreLock&& other) noexcept
    : result_(other.result_),
      message_(std::move(other.message_)),
      fd_(std::exchange(other.fd_, -1)) {}

// A lock already held here is released before the other's is taken over; the self-check keeps an
// object from closing its own descriptor.
StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        result_ = other.result_;
        message_ = std::move(other.message_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// The lock file stays on disk. Unlinking it could let one run hold the removed file while another
// locks a new one of the same name.
StoreLock::~StoreLock() {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the lock
}

// --- FileMedium ---

FileMedium::FileMedium(std::string path, base::Clock* clock)
    : path_(std::move(path)), clock_(clock ? clock : &systemClock_) {}

// The text continues a sentence: Write turns it into "the path is a folder, not a file". The path
// is examined anew on each call, since it can change while the game runs.
std::string FileMedium::Refusal() {
    const std::string kind = NotAStoreFile(path_);
    return kind.empty() ? kind : "is " + kind + ", not a file";
}

// Write replaces the file by renaming, which needs permission on the folder and not on the file,
// so a read-only file must be caught here. The owner's write bit is tested as well because access
// can succeed for root whatever the mode.
bool FileMedium::Writable() {
    const std::string target = StoreTarget(path_);
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0) return true;  // nothing yet: a save makes it
    return (st.st_mode & S_IWUSR) != 0 && access(target.c_str(), W_OK) == 0;
}

// No value means there is nothing to load and defaults apply. An empty string means the file is
// there but could not be read, which Load treats as damage.
std::optional<std::string> FileMedium::Read() {
    if (!Refusal().empty()) return std::nullopt;
    // Non-blocking, so a FIFO put in place after the check cannot hang the game in open().
    const int fd = open(StoreTarget(path_).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        return std::string();  // there but unreadable: damaged, so it is set aside, not replaced
    }
    struct stat st {};
    // Checks the opened descriptor, not the path, so what was checked is what gets read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    std::string text;
    char buf[16384];
    // Stops once the text passes the limit, so a huge file costs at most one extra buffer of 16384
    // bytes; Load then sees the excess and reports it as too large.
    while (text.size() <= base::kMaxJsonBytes) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Drops the part already read, so a failed read is not mistaken for the whole text.
            text.clear();
            break;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

// Writes a complete new file beside the target and renames it over the old one, so the target
// holds either the old text or the new, not a half-written mix. The temporary file shares the
// folder because rename cannot cross file systems.
bool FileMedium::Write(const std::string& text) {
    if (const std::string why = Refusal(); !why.empty()) {
        lastError_ = "the path " + why;
        return false;
    }
    const std::string target = StoreTarget(path_);
    const std::string folder = FolderOf(target);
    const std::string stem = folder + "/" + TempPrefix(target) + std::to_string(getpid()) + "-";
    // A name of our own, made here and now: never an existing file, never through a link.
    std::string temp;
    int fd = -1;
    // O_EXCL fails with EEXIST on a taken name, and only that error is worth another number;
    // others, such as a missing folder, end the loop at once.
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        temp = stem + std::to_string(++tempCount_);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        lastError_ = ErrnoText("cannot create the temporary file");
        return false;
    }
    // Records errno before the cleanup can change it. Callers pass -1 once close has been called,
    // so the descriptor is not closed twice.
    const auto fail = [&](const char* what, int fdToClose) {
        lastError_ = ErrnoText(what);
        if (fdToClose >= 0) close(fdToClose);
        unlink(temp.c_str());
        return false;
    };
    // Whatever the umask, the store is private.
    if (fchmod(fd, 0600) != 0) return fail("cannot set the file mode", fd);
    std::size_t done = 0;
    // write may accept fewer bytes than asked: if 4096 of 10000 go through, the next round starts
    // at 4096.
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write", fd);
        }
        done += static_cast<std::size_t>(n);
    }
    // Must come before the rename, or a crash could leave the real name pointing at contents that
    // had not reached the disk.
    if (fsync(fd) != 0) return fail("cannot flush to disk", fd);
    if (close(fd) != 0) return fail("cannot close", -1);
    if (rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace the file", -1);
    // Make the rename itself durable.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so trouble with the folder does not turn the save into a
    // failure.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    lastError_.clear();
    return true;
}

bool FileMedium::SetAside() {
    asideName_.clear();
    if (const std::string why = Refusal(); !why.empty()) {
        lastError_ = "the path " + why;
        return false;
    }
    // Renames the link's target and leaves the link, so the next save makes a fresh file at the
    // same place.
    const std::string target = StoreTarget(path_);
    const std::string base = target + ".damaged-" + Stamp(*clock_);
    std::string name = base;
    // rename would silently replace an existing file, so a second one set aside within the same
    // second gets "-2", the next "-3".
    for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n);
    if (rename(target.c_str(), name.c_str()) != 0) {
        lastError_ = ErrnoText("cannot rename");
        return false;
    }
    asideName_ = name;
    return true;
}

// --- MemoryMedium ---

bool MemoryMedium::Write(const std::string& newText) {
    // A refused write leaves both the stored text and the write count as they were.
    if (failWrites) return false;
    text = newText;
    ++writes;
    return true;
}

bool MemoryMedium::SetAside() {
    if (!text || failSetAside) return false;
    aside = std::move(text);
    // Moving out of an optional leaves it holding an emptied string; the reset makes it count as
    // never saved.
    text.reset();
    return true;
}

// --- PrefsStore ---

PrefsStore::PrefsStore(std::unique_ptr<StoreMedium> medium, LogSink log)
    : medium_(std::move(medium)), log_(std::move(log)) {
    Load();
}

PrefsStore::~PrefsStore() {
    // Last chance to keep unsaved changes; a failure is reported by Save but cannot be returned.
    if (dirty_) Save();
}

void PrefsStore::Report(const std::string& line) const {
    if (log_)
        log_(line);
    else
        std::cerr << line << '\n';
}

void PrefsStore::Notice(StoreNotice notice) {
    // The first notice wins, so a later save failure does not replace one raised while loading.
    if (notice_ == StoreNotice::None) notice_ = notice;
}

// Hands out a notice once in the store's lifetime. Asking while there is none does not use up that
// chance.
StoreNotice PrefsStore::TakeNotice() {
    if (noticeTaken_ || notice_ == StoreNotice::None) return StoreNotice::None;
    noticeTaken_ = true;
    return notice_;
}

// Repeats of the same line are dropped until a save succeeds, which clears lastFailure_ and lets
// the same trouble be reported again.
void PrefsStore::ReportSaveFailure(const std::string& line, StoreNotice notice) {
    Notice(notice);
    if (line == lastFailure_) return;  // said already
    lastFailure_ = line;
    Report(line);
}

void PrefsStore::Load() {
    if (const std::string why = medium_->Refusal(); !why.empty()) {
        Report("Preferences " + medium_->Describe() + " " + why +
               ": left it alone and started with default preferences, which will not be saved.");
        blocked_ = true;
        Notice(StoreNotice::NotSaving);
        return;
    }
    const std::optional<std::string> text = medium_->Read();
    if (!text) return;  // never saved: every key reads its default

    const char* damage = nullptr;
    std::optional<base::Json> parsed;
    // Tested first so that oversized text is not parsed at all.
    if (text->size() > base::kMaxJsonBytes) {
        damage = "larger than 1 MiB";
    } else if (!(parsed = base::ParseJson(*text))) {
        damage = "not valid JSON";
    } else if (!parsed->is_object()) {
        damage = "not a JSON object";
    }
    if (damage) {
        const std::string where = medium_->Describe();
        // This path does not mark the store dirty, so a fresh file waits for the first change.
        if (medium_->SetAside()) {
            Report("Preferences " + where + " are damaged (" + damage + "); kept them as " +
                   medium_->SetAsideName() + " and started with default preferences.");
        } else {
            // Saving defaults over it would lose what it holds: it stays, and nothing is saved.
            Report("Preferences " + where + " are damaged (" + damage +
                   ") and could not be set aside (" + medium_->LastError() +
                   "); left them untouched and started with default preferences, which will "
                   "not be saved.");
            blocked_ = true;
            Notice(StoreNotice::NotSaving);
        }
        return;
    }

    std::string droppedKeys;
    int dropped = 0;
    for (const auto& [key, value] : parsed->items()) {
        // An integer that AsInt turns down falls through to the dropped entries, as do booleans,
        // fractions, null, arrays and objects.
        if (const auto i = value.is_number_integer() ? base::AsInt(value) : std::nullopt) {
            entries_.insert_or_assign(key, Entry{*i});
        } else if (value.is_string()) {
            entries_.insert_or_assign(key, Entry{value.get<std::string>()});
        } else {
            // Names the first five dropped keys while counting them all: seven dropped give five
            // names and ", ...".
            if (dropped++ < 5) droppedKeys += (droppedKeys.empty() ? "\"" : ", \"") + key + "\"";
            entries_.erase(key);
        }
    }
    if (dropped == 0) return;

    // Keep every good entry; keep the original text too, so even the dropped values survive.
    if (dropped > 5) droppedKeys += ", ...";
    const std::string where = medium_->Describe();
    std::string line = "Preferences " + where + ": dropped " + std::to_string(dropped) + " entr" +
                       (dropped == 1 ? "y" : "ies") + " of the wrong type (" + droppedKeys +
                       ") and kept the rest; ";
    if (medium_->SetAside()) {
        line += "the original is kept as " + medium_->SetAsideName() + ".";
        // Set before the write, so if that fails a later Save or the destructor tries again.
        dirty_ = true;
        const std::string cleaned = Serialize();
        if (medium_->Write(cleaned))
            dirty_ = false;
        else
            line += " Writing the cleaned preferences failed (" + medium_->LastError() + ").";
    } else {
        line += "the original could not be set aside (" + medium_->LastError() +
                ") and is left untouched; nothing will be saved.";
        // Saving now would replace the one copy that still holds the dropped values.
        blocked_ = true;
        Notice(StoreNotice::NotSaving);
    }
    Report(line);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

// An entry of the other type reads as def: a key holding the string "5" does not convert to 5.
int32_t PrefsStore::GetInt(std::string_view key, int32_t def) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return def;
    if (const auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return def;
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) {
        // Setting the value already held leaves the store clean, which spares a disk write. An
        // entry of the other type is replaced.
        if (const auto* v = std::get_if<int32_t>(&it->second); v && *v == value) return;
        it->second = value;
    } else {
        entries_.emplace(std::string(key), value);
    }
    dirty_ = true;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::string(def);
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) {
        if (const auto* v = std::get_if<std::string>(&it->second); v && *v == value) return;
        it->second = std::string(value);
    } else {
        entries_.emplace(std::string(key), std::string(value));
    }
    dirty_ = true;
}

void PrefsStore::DeleteKey(std::string_view key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return;
    entries_.erase(it);
    dirty_ = true;
}

std::string PrefsStore::Serialize() const {
    base::Json object = base::Json::object();
    for (const auto& [key, entry] : entries_) {
        // The else branch relies on an entry being an integer or a string; with a third type
        // std::get would throw.
        if (const auto* i = std::get_if<int32_t>(&entry))
            object[key] = *i;
        else
            object[key] = std::get<std::string>(entry);
    }
    return base::Compact(object);
}

// True means nothing is left to write, including when nothing had changed. Each failure leaves
// dirty_ set, so the next call tries again.
bool PrefsStore::Save() {
    if (!dirty_) return true;
    if (blocked_) return false;  // told at load
    if (!medium_->Writable()) {
        ReportSaveFailure("Preferences " + medium_->Describe() +
                              " are read-only: kept them as they are; nothing will be saved.",
                          StoreNotice::ReadOnly);
        return false;
    }
    const std::string text = Serialize();
    // Load applies the same limit, so a larger file would be set aside as damaged at the next
    // start.
    if (text.size() > base::kMaxJsonBytes) {
        ReportSaveFailure("Preferences not saved to " + medium_->Describe() +
                              ": they would exceed 1 MiB; the previous preferences are kept.",
                          StoreNotice::SaveFailed);
        return false;
    }
    if (!medium_->Write(text)) {
        ReportSaveFailure("Preferences not saved to " + medium_->Describe() + " (" +
                              medium_->LastError() + "); the previous preferences are kept.",
                          StoreNotice::SaveFailed);
        return false;
    }
    dirty_ = false;
    lastFailure_.clear();
    return true;
}

// An empty DOMINOES_PREFS counts as unset. With HOME at "/home/u" and neither other variable set,
// the result is "/home/u/.config/dominoes/prefs.json". Calling this also creates the missing
// parent folders.
std::string DefaultPrefsPath() {
    std::string path;
    const char* own = std::getenv("DOMINOES_PREFS");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (own && *own) {
        path = own;
    } else if (xdg && xdg[0] == '/') {  // a relative XDG_CONFIG_HOME is to be ignored
        path = std::string(xdg) + "/dominoes/prefs.json";
    } else {
        std::string home;
        if (const char* h = std::getenv("HOME"); h && *h) {
            home = h;
        } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
            home = pw->pw_dir;
        }
        // With no home folder known, the file goes into the working folder.
        path = home.empty() ? std::string("prefs.json") : home + "/.config/dominoes/prefs.json";
    }
    MakeParentFolders(path);
    return path;
}

}  // namespace plat
