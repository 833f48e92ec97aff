// SPDX-License-Identifier: MIT
#include "browser.h"

#include <curl/curl.h>
#include <teilwerk/utf8.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Drives a headless Chromium for the tests through chromedriver's HTTP interface, against a site
// served from a local directory. Constructing a Browser starts the web server and chromedriver as
// child processes on free ports, waits until both answer and only then opens a session, whose id
// goes into the paths of later requests. The methods that act on the page build a JSON body and
// pass it to command(), which sends it with httpRequest() and unwraps the reply; cdp() carries
// DevTools commands the same way. Destruction runs in reverse: session, driver, server, then the
// profile directory.
extern char** environ;

namespace teilwerk::test {

// Page texts are UTF-16 in the tests, while the JSON sent to chromedriver carries UTF-8.
std::string utf8(std::u16string_view text) {
    return toUtf8(text);
}

// Starts a program without waiting for it. The argument pointers borrow the strings of argv, which
// outlive the spawn call; the const_cast only satisfies its signature.
Child::Child(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The argument array has to end with a null pointer, which is how the spawned program's argv
    // is delimited.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Their chatter would bury the test's own output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that ending it ends what it started (Chromium's helpers).
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    // Looks the program up in PATH and returns an error number instead of setting errno. The
    // actions and attributes are destroyed before that number is checked, so the throw below does
    // not leak them.
    const int error = posix_spawnp(&m_pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        throw std::runtime_error("cannot start " + argv[0]);
}

// Asks the whole group to end, then forces it. The negative pid addresses the group set up in the
// constructor; a pid of 0 would address the test's own group, hence the early return. waitpid also
// reaps the child, which would otherwise remain as a zombie.
Child::~Child() {
    if (m_pid <= 0)
        return;
    ::kill(-m_pid, SIGTERM);
    // 50 rounds of 20 ms give the child about one second to end by itself before SIGKILL.
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
}

TemporaryDirectory::TemporaryDirectory() {
    // mkdtemp writes the generated name over the six X, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/teilwerk-test-XXXXXX";
    if (!::mkdtemp(dir))
        throw std::runtime_error("no temporary directory");
    m_path = dir;
}

TemporaryDirectory::~TemporaryDirectory() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// Binding to port 0 lets the kernel choose a port, and getsockname reads back which one. The
// socket is closed again so that the child process started next can bind that number.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(s);
        throw std::runtime_error("no free port");
    }
    ::close(s);
    return ntohs(address.sin_port);
}

namespace {

// Called by libcurl once per chunk received, hence the append. Returning anything other than the
// chunk's size would make libcurl abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

} // namespace

// Throws only when the transfer itself fails. An HTTP error such as 404 still returns its body, so
// a caller that cares has to pass status. The body is sent for POST only.
std::string httpRequest(const std::string& method, const std::string& url, const std::string& body,
                        long* status) {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   curl_easy_cleanup);
    std::string answer;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
    // Bypasses any proxy configured in the environment, which could not reach this machine's
    // loopback address.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
    if (method == "POST")
        curl_easy_setopt(curl.get(), CURLOPT_COPYPOSTFIELDS, body.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 120L);
    // libcurl does not copy the header list, so it has to live until the transfer is over; it is
    // freed before the result is checked so that the throw does not leak it.
    const CURLcode result = curl_easy_perform(curl.get());
    curl_slist_free_all(headers);
    if (result != CURLE_OK)
        throw std::runtime_error(url + ": " + curl_easy_strerror(result));
    if (status)
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, status);
    return answer;
}

Browser::Browser(const std::string& site, const BrowserOptions& options) {
    char dir[] = "/tmp/teilwerk-chromium-XXXXXX";
    if (!::mkdtemp(dir))
        throw std::runtime_error("no temporary directory");
    m_userDataDir = dir;

    m_sitePort = freePort();
    m_server = std::make_unique<Child>(
        std::vector<std::string>{"python3", "-m", "http.server", "--bind", "127.0.0.1",
                                 "--directory", site, std::to_string(m_sitePort)});
    m_driverPort = freePort();
    m_driver = std::make_unique<Child>(std::vector<std::string>{
        "chromedriver", "--port=" + std::to_string(m_driverPort), "--allowed-ips=127.0.0.1"});

    // Any HTTP reply counts as an answer, whatever its status; a refused connection throws in
    // httpRequest and makes waitUntil try again.
    const auto answers = [](const std::string& url) {
        try {
            httpRequest("GET", url);
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    };
    if (!waitUntil([&] { return answers(url()); }, std::chrono::seconds(20)) ||
        !waitUntil(
            [&] { return answers("http://127.0.0.1:" + std::to_string(m_driverPort) + "/status"); },
            std::chrono::seconds(20)))
        throw std::runtime_error("the page's server or chromedriver does not start");

    Json chrome = {
        {"binary", "/usr/bin/chromium"},
        {"args",
         {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
          "--disable-background-networking", "--disable-component-update", "--disable-sync",
          "--disable-dev-shm-usage", "--user-data-dir=" + m_userDataDir,
          "--lang=" + options.language, "--window-size=1280,900"}},
        {"prefs", {{"intl.accept_languages", options.language}}},
    };
    // Touch devices are emulated by chromedriver from the start of the session. Otherwise the
    // viewport is set through DevTools further down, which needs the session to exist.
    if (options.touch) {
        chrome["mobileEmulation"] = {
            {"deviceMetrics",
             {{"width", options.width},
              {"height", options.height},
              {"pixelRatio", options.pixelRatio},
              {"touch", true},
              {"mobile", true}}},
            {"userAgent", "Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) "
                          "Chrome/120.0 Mobile Safari/537.36"}};
    }
    const Json session =
        command("POST", "/session",
                {{"capabilities",
                  {{"alwaysMatch", {{"browserName", "chrome"}, {"goog:chromeOptions", chrome}}}}}});
    m_session = session.at("sessionId").get<std::string>();
    if (!options.touch)
        cdp("Emulation.setDeviceMetricsOverride", {{"width", options.width},
                                                   {"height", options.height},
                                                   {"deviceScaleFactor", options.pixelRatio},
                                                   {"mobile", false}});
}

// The session is deleted while chromedriver still runs, so that Chromium quits before its profile
// directory is removed. Errors are swallowed because an exception leaving a destructor would
// terminate the test program.
Browser::~Browser() {
    if (!m_session.empty()) {
        try {
            command("DELETE", "/session/" + m_session);
        } catch (const std::exception&) {
        }
    }
    m_driver.reset();
    m_server.reset();
    std::system(("rm -rf '" + m_userDataDir + "'").c_str());
}

// A null body becomes "{}", since WebDriver expects a JSON object with every POST. The reply is
// parsed before the status is checked, so that a failure, such as an element not found, is thrown
// with the driver's own explanation, cut to 600 characters.
Json Browser::command(const std::string& method, const std::string& path, const Json& body) {
    long status = 0;
    const std::string answer =
        httpRequest(method, "http://127.0.0.1:" + std::to_string(m_driverPort) + path,
                    body.is_null() ? std::string("{}") : body.dump(), &status);
    const Json json = Json::parse(answer);
    if (status != 200)
        throw std::runtime_error(path + ": " + json.dump().substr(0, 600));
    return json.at("value");
}

// The slash is added here, so path comes without one: "#h=20" gives the root address followed by
// "/#h=20".
std::string Browser::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_sitePort) + "/" + std::string(path);
}

void Browser::open(std::string_view path) {
    openAddress(url(path));
}

void Browser::openAddress(const std::string& address) {
    command("POST", "/session/" + m_session + "/url", {{"url", address}});
}

void Browser::waitUntilReady() {
    if (!waitUntil(
            [&] {
                return script("return document.documentElement.dataset.ready === '1'").get<bool>();
            },
            std::chrono::seconds(30)))
        throw std::runtime_error("the page did not build its form");
}

// The body runs as a function body and needs its own return. With async, WebDriver appends a
// callback after args and waits until it is called: it is arguments[0] for an empty array and
// arguments[2] after two values.
Json Browser::script(std::string_view body, const Json& args, bool async) {
    return command("POST", "/session/" + m_session + (async ? "/execute/async" : "/execute/sync"),
                   {{"script", std::string(body)}, {"args", args}});
}

Json Browser::cdp(std::string_view commandName, const Json& params) {
    return command("POST", "/session/" + m_session + "/goog/cdp/execute",
                   {{"cmd", std::string(commandName)}, {"params", params}});
}

std::string Browser::element(std::string_view id) {
    const Json found = command("POST", "/session/" + m_session + "/element",
                               {{"using", "css selector"}, {"value", "#" + std::string(id)}});
    // WebDriver wraps an element reference in an object with a single member under a fixed key, so
    // the first value is the reference.
    return found.begin().value().get<std::string>();
}

// Adds to what the field holds: typing "5" into a field with "20" gives "205". Call clear() first
// to replace the text.
void Browser::type(std::string_view id, std::u16string_view text) {
    command("POST", "/session/" + m_session + "/element/" + element(id) + "/value",
            {{"text", utf8(text)}});
}

void Browser::click(std::string_view id) {
    command("POST", "/session/" + m_session + "/element/" + element(id) + "/click");
}

void Browser::clear(std::string_view id) {
    // Select-all and Delete: one change, as the user makes it (WebDriver's own clear fires no
    // input event).
    type(id, u"\uE009a\uE009\uE017");
}

// The DELETE releases keys and buttons the sequence left pressed, so they do not carry over into
// the next one.
void Browser::actions(const Json& sources) {
    command("POST", "/session/" + m_session + "/actions", {{"actions", sources}});
    command("DELETE", "/session/" + m_session + "/actions");
}

// The script must return a DOM element, which arrives wrapped as in element().
std::string Browser::elementWhere(std::string_view body, const std::string& argument) {
    const Json found = script(body, {argument});
    return found.begin().value().get<std::string>();
}

std::string Browser::windowHandle() {
    return command("GET", "/session/" + m_session + "/window").get<std::string>();
}

// WebDriver opens the window without switching to it. To come back later, keep the result of
// windowHandle() from before this call.
void Browser::newWindow() {
    const Json w = command("POST", "/session/" + m_session + "/window/new", {{"type", "window"}});
    switchToWindow(w.at("handle").get<std::string>());
}

void Browser::switchToWindow(const std::string& handle) {
    command("POST", "/session/" + m_session + "/window", {{"handle", handle}});
}

namespace {

// Collects six bits per character and emits a byte once eight are there; bits is the count of
// surplus bits, starting at -8. For "TWFu", T (19) gives -2; W (22) gives 4 and the value 1238,
// and 1238 >> 4 is 77, "M". Characters outside the alphabet, padding included, are skipped.
std::string base64Decode(std::string_view in) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = -8;
    for (char c : in) {
        const std::size_t d = alphabet.find(c);
        if (d == std::string::npos)
            continue;
        // Old bits may fall off the top of the unsigned value, since at most the lowest 12 are
        // read.
        value = (value << 6) | static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 0) {
            out += static_cast<char>((value >> bits) & 0xFF);
            bits -= 8;
        }
    }
    return out;
}

} // namespace

std::string Browser::screenshot(bool fullPage) {
    Json params = {{"format", "png"}};
    if (fullPage)
        params["captureBeyondViewport"] = true;
    // The clip spans the whole document, measured in CSS pixels, instead of just the visible part.
    if (fullPage) {
        const Json metrics = cdp("Page.getLayoutMetrics");
        const Json& size = metrics.at("cssContentSize");
        params["clip"] = {{"x", 0},
                          {"y", 0},
                          {"width", size.at("width")},
                          {"height", size.at("height")},
                          {"scale", 1}};
    }
    return base64Decode(cdp("Page.captureScreenshot", params).at("data").get<std::string>());
}

std::string Browser::screenshot(const Clip& clip) {
    const Json params = {{"format", "png"},
                         {"clip",
                          {{"x", clip.left},
                           {"y", clip.top},
                           {"width", clip.width},
                           {"height", clip.height},
                           {"scale", 1}}}};
    return base64Decode(cdp("Page.captureScreenshot", params).at("data").get<std::string>());
}

std::string Browser::printToPdf() {
    return base64Decode(
        cdp("Page.printToPDF", {{"preferCSSPageSize", true}, {"printBackground", true}})
            .at("data")
            .get<std::string>());
}

// Returns false if the page does not report both settings before the deadline. A mismatch calls
// done(false), so waitUntil asks again.
bool Browser::useColours(bool dark, bool forced) {
    cdp("Emulation.setEmulatedMedia",
        {{"features",
          {{{"name", "prefers-color-scheme"}, {"value", dark ? "dark" : "light"}},
           {{"name", "forced-colors"}, {"value", forced ? "active" : "none"}}}}});
    // The browser dispatches matchMedia's change events in a frame's update before that frame's
    // animation callbacks.
    return waitUntil([&] {
        return script("const [dark, forced, done] = arguments;"
                      "if (matchMedia('(prefers-color-scheme: dark)').matches !== dark ||"
                      "    matchMedia('(forced-colors: active)').matches !== forced)"
                      "  return done(false);"
                      "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));",
                      {dark, forced}, true)
            .get<bool>();
    });
}

// Two nested frame callbacks: the first runs before its frame is painted, the second only in the
// following frame, when pending style and layout changes have been through one.
void Browser::settle() {
    script("const done = arguments[0];"
           "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));",
           Json::array(), true);
}

// The condition is checked before the clock, so it runs at least once even with a deadline of
// zero. An exception it throws ends the wait and reaches the caller.
bool Browser::waitUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (true) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

} // namespace teilwerk::test
