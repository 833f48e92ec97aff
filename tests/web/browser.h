// SPDX-License-Identifier: MIT
#pragma once

// The page in Debian's Chromium, headless, driven through chromedriver's WebDriver protocol (plain
// HTTP and JSON on 127.0.0.1) and, where WebDriver has no word for it, the DevTools commands that
// chromedriver passes on. The page's files are served by python3's http.server, as the README's
// command serves them. Nothing is fetched from elsewhere: Chromium starts without any of its
// background network features.

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace teilwerk::test {

using Json = nlohmann::json;

// A child process, ended (SIGTERM, then SIGKILL) when this goes.
class Child {
  public:
    explicit Child(const std::vector<std::string>& argv);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

  private:
    pid_t m_pid = -1;
};

// A new directory under /tmp, removed with all it holds when this goes.
class TemporaryDirectory {
  public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// A free TCP port on 127.0.0.1 at the moment of asking.
int freePort();

// One HTTP exchange; the answer's body, or throws std::runtime_error when nothing answers.
std::string httpRequest(const std::string& method, const std::string& url,
                        const std::string& body = {}, long* status = nullptr);

struct BrowserOptions {
    int width = 360, height = 740;
    double pixelRatio = 2;
    bool touch = true; // a phone: touch events and the mobile viewport
    std::string language = "de-DE";
};

class Browser {
  public:
    // Serves site (a folder of static files) and opens a Chromium window on it.
    Browser(const std::string& site, const BrowserOptions& options = {});
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // The page's address on the local server.
    std::string url(std::string_view path = "") const;
    void open(std::string_view path = "");
    // Opens any address, a file:// one too.
    void openAddress(const std::string& address);
    // Ends the page's server: from now on nothing answers at its address.
    void stopServer() { m_server.reset(); }
    // Waits until the page has built its form from the module.
    void waitUntilReady();

    // Runs a script in the page (its arguments as `arguments`) and returns what it returns; an
    // asynchronous one calls its last argument with the answer instead.
    Json script(std::string_view body, const Json& args = Json::array(), bool async = false);
    // A DevTools command, through chromedriver.
    Json cdp(std::string_view command, const Json& params = Json::object());

    // The element with that id, for the WebDriver element commands.
    std::string element(std::string_view id);
    // Types the text into the element (it takes the focus), a key press per character.
    void type(std::string_view id, std::u16string_view text);
    void click(std::string_view id);
    // Clears an input as the user's select-all and delete would.
    void clear(std::string_view id);

    // WebDriver's input actions (a list of input sources with their actions), then released.
    void actions(const Json& sources);
    // The element a script returns, for the WebDriver element commands.
    std::string elementWhere(std::string_view body, const std::string& argument);
    std::string windowHandle();
    // Opens another window and makes it the current one.
    void newWindow();
    void switchToWindow(const std::string& handle);

    // The visible page, or the whole page, as PNG bytes.
    std::string screenshot(bool fullPage = false);
    // A part of the page, in CSS pixels from the document's top left, as PNG bytes at the
    // device's pixel ratio.
    struct Clip {
        int left = 0, top = 0, width = 0, height = 0;
    };
    std::string screenshot(const Clip& clip);

    // The page as the browser prints it (DevTools Page.printToPDF, the paper as the page's CSS
    // asks for it), as PDF bytes.
    std::string printToPdf();

    // The system's colour scheme as the browser hands it to a page, through its media features
    // (prefers-color-scheme, forced-colors); returns once the queries match and two frames have
    // passed, so that a page that repaints on their change events shows it. False when they never
    // match.
    bool useColours(bool dark, bool forced);

    // Returns two frames from now. WebDriver may answer before the page has handled the input it
    // sent, and the browser reports an event's timing only once a frame after it is painted; the
    // input of a frame is handled before that frame's animation callbacks, so two frames later
    // both have happened.
    void settle();

    // Polls the condition until it holds, at most five seconds (the machine may be loaded).
    bool waitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds deadline = std::chrono::seconds(5));

  private:
    Json command(const std::string& method, const std::string& path, const Json& body = nullptr);

    std::string m_userDataDir;
    int m_sitePort = 0, m_driverPort = 0;
    std::unique_ptr<Child> m_server, m_driver;
    std::string m_session;
};

std::string utf8(std::u16string_view text);

} // namespace teilwerk::test
