#include "platform/prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "base/json.h"

namespace plat {

namespace {

std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// The folder part of path ("." when there is none).
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// mkdir -p for the folder that holds file, new folders private to the user.
void MakeParentFolders(const std::string& file) {
    const std::string folder = FolderOf(file);
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos == folder.size() || folder[pos] == '/') {
            const std::string part = folder.substr(0, pos);
            if (!Exists(part)) mkdir(part.c_str(), 0700);
        }
    }
}

// "YYYYMMDD-HHMMSS" of the clock's UTC time, for the name of a set-aside file.
std::string Stamp(Clock& clock) {
    const DateTime t = UtcNow(clock);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

}  // namespace

// --- FileMedium ---

FileMedium::FileMedium(std::string path, Clock* clock)
    : path_(std::move(path)), clock_(clock ? clock : &systemClock_) {}

std::optional<std::string> FileMedium::Read() {
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        return std::string();  // there but unreadable: damaged, so it is set aside, not replaced
    }
    std::string text;
    char buf[16384];
    while (text.size() <= kMaxJsonBytes) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            text.clear();
            break;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

bool FileMedium::Write(const std::string& text) {
    const std::string temp = path_ + ".tmp";
    const auto fail = [&](const char* what, int fd) {
        lastError_ = ErrnoText(what);
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return false;
    };
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        lastError_ = ErrnoText("cannot create the temporary file");
        return false;
    }
    // A leftover temporary file keeps its old mode through O_CREAT; the store is private.
    if (fchmod(fd, 0600) != 0) return fail("cannot set the file mode", fd);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write", fd);
        }
        done += static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0) return fail("cannot flush to disk", fd);
    if (close(fd) != 0) return fail("cannot close", -1);
    if (rename(temp.c_str(), path_.c_str()) != 0) return fail("cannot replace the file", -1);
    // Make the rename itself durable.
    const int dir = open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    lastError_.clear();
    return true;
}

bool FileMedium::SetAside() {
    const std::string base = path_ + ".damaged-" + Stamp(*clock_);
    std::string name = base;
    for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n);
    if (rename(path_.c_str(), name.c_str()) != 0) {
        lastError_ = ErrnoText("cannot rename");
        asideName_.clear();
        return false;
    }
    asideName_ = name;
    return true;
}

// --- MemoryMedium ---

bool MemoryMedium::Write(const std::string& newText) {
    if (failWrites) return false;
    text = newText;
    ++writes;
    return true;
}

bool MemoryMedium::SetAside() {
    if (!text) return false;
    aside = std::move(text);
    text.reset();
    return true;
}

// --- PrefsStore ---

PrefsStore::PrefsStore(std::unique_ptr<StoreMedium> medium, LogSink log)
    : medium_(std::move(medium)), log_(std::move(log)) {
    Load();
}

PrefsStore::~PrefsStore() {
    if (dirty_) Save();
}

void PrefsStore::Report(const std::string& line) const {
    if (log_)
        log_(line);
    else
        std::cerr << line << '\n';
}

void PrefsStore::Load() {
    const std::optional<std::string> text = medium_->Read();
    if (!text) return;  // never saved: every key reads its default

    const char* damage = nullptr;
    std::optional<Json> parsed;
    if (text->size() > kMaxJsonBytes) {
        damage = "larger than 1 MiB";
    } else if (!(parsed = ParseJson(*text))) {
        damage = "not valid JSON";
    } else if (!parsed->is_object()) {
        damage = "not a JSON object";
    }
    if (damage) {
        const std::string where = medium_->Describe();
        if (medium_->SetAside()) {
            Report("Preferences " + where + " are damaged (" + damage + "); kept them as " +
                   medium_->SetAsideName() + " and started with default preferences.");
        } else {
            Report("Preferences " + where + " are damaged (" + damage +
                   ") and could not be set aside (" + medium_->LastError() +
                   "); started with default preferences.");
        }
        return;
    }

    std::string droppedKeys;
    int dropped = 0;
    for (const auto& [key, value] : parsed->items()) {
        if (const auto i = value.is_number_integer() ? AsInt(value) : std::nullopt) {
            entries_.insert_or_assign(key, Entry{*i});
        } else if (value.is_string()) {
            entries_.insert_or_assign(key, Entry{value.get<std::string>()});
        } else {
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
        dirty_ = true;
        const std::string cleaned = Serialize();
        if (medium_->Write(cleaned))
            dirty_ = false;
        else
            line += " Writing the cleaned preferences failed (" + medium_->LastError() + ").";
    } else {
        line += "the original could not be set aside (" + medium_->LastError() + ").";
    }
    Report(line);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

int32_t PrefsStore::GetInt(std::string_view key, int32_t def) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return def;
    if (const auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return def;
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) {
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
    Json object = Json::object();
    for (const auto& [key, entry] : entries_) {
        if (const auto* i = std::get_if<int32_t>(&entry))
            object[key] = *i;
        else
            object[key] = std::get<std::string>(entry);
    }
    return Compact(object);
}

bool PrefsStore::Save() {
    if (!dirty_) return true;
    const std::string text = Serialize();
    if (text.size() > kMaxJsonBytes) {
        Report("Preferences not saved to " + medium_->Describe() +
               ": they would exceed 1 MiB; the previous preferences are kept.");
        return false;
    }
    if (!medium_->Write(text)) {
        Report("Preferences not saved to " + medium_->Describe() + " (" + medium_->LastError() +
               "); the previous preferences are kept.");
        return false;
    }
    dirty_ = false;
    return true;
}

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
        path = home.empty() ? std::string("prefs.json") : home + "/.config/dominoes/prefs.json";
    }
    MakeParentFolders(path);
    return path;
}

}  // namespace plat
