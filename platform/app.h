#pragma once
// What the game asks of the device besides the screen: log lines, opening a web page (the
// store page of the rating prompt), the device model (banner size), network reachability, the
// package identifier (store page address) and the app being sent to / back from the background
// (the table saves its match when paused).

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace plat {

class AppServices {
  public:
    virtual ~AppServices() = default;
    virtual void Log(const std::string& line) = 0;
    // A routine line (an ad loaded, a lookup skipped) rather than a warning: a quiet terminal
    // may leave it out. By default it is logged like any other.
    virtual void Info(const std::string& line) { Log(line); }
    // Asks the device to open url in its browser. Never runs a shell.
    virtual void OpenURL(const std::string& url) = 0;
    virtual std::string deviceModel() = 0;
    // True when the network can be reached (carrier or local network).
    virtual bool networkReachable() = 0;
    virtual std::string packageIdentifier() = 0;
    // Tells a screen reader (the page's live region on the web); nothing where none listens.
    virtual void Announce(const std::string& /*text*/) {}
    // The language the game speaks now ("es"), for the page's own declaration.
    virtual void LanguageChanged(const std::string& /*code*/) {}

    // Listeners hear NotifyPause(true) when the app goes to the background and (false) when it
    // returns. Returns a handle for RemovePauseListener: scene controllers listen only while
    // their scene lives.
    int AddPauseListener(std::function<void(bool paused)> listener);
    void RemovePauseListener(int handle);
    // Called by the backend. Every listener registered when the call begins hears it once, in
    // registration order; a listener may add or remove listeners meanwhile (a removed one that
    // has not been called yet is skipped).
    void NotifyPause(bool paused);

  private:
    struct PauseListener {
        int handle;
        std::function<void(bool)> listener;
    };
    std::vector<PauseListener> pauseListeners_;
    int nextHandle_ = 1;
};

// The headless backend's services: remembers the latest log lines and every URL asked for;
// the device answers are fields a test sets.
class RecordingAppServices : public AppServices {
  public:
    void Log(const std::string& line) override;
    void OpenURL(const std::string& url) override { openedUrls.push_back(url); }
    std::string deviceModel() override { return model; }
    bool networkReachable() override { return reachable; }
    std::string packageIdentifier() override { return package; }
    // Keeps the last kKeptAnnouncements, oldest first.
    void Announce(const std::string& text) override;

    static constexpr std::size_t kKeptAnnouncements = 64;
    std::deque<std::string> announcements;
    // The latest kKeptLogLines log lines, oldest first (a simulator run logs without end);
    // logLineCount counts every line since the start.
    static constexpr std::size_t kKeptLogLines = 2048;
    std::deque<std::string> logLines;
    std::size_t logLineCount = 0;
    std::vector<std::string> openedUrls;
    std::string model = "Headless";
    bool reachable = false;
    std::string package = "org.example.dominoes";
    // When set, log lines are also written to stderr (the simulator's --verbose).
    bool echoLog = false;
};

}  // namespace plat
