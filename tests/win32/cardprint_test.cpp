// SPDX-License-Identifier: MIT
// The set-up card on paper, from the help window: painted with GDI for a printer of 600 dpi whose
// printable area starts away from the paper's corner, and measured in the dots the printer would
// print. The printer is Wine's PostScript driver with a printer description of our own, set up
// here as a user would add a printer; the test prints to a file.
#include "cardprint.h"
#include "helpwindow.h"
#include "wide.h"
#include "window_fixture.h"

#include <teilwerk/form/card.h>
#include <teilwerk/form/help.h>

#include <winspool.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace form = teilwerk::form;
using teilwerk::win32::CardDevice;

namespace {

constexpr wchar_t printerName[] = L"Teilwerk Testdrucker";
constexpr wchar_t driverName[] = L"Wine PostScript Driver";

// A colour PostScript printer of 600 dpi with A4 paper, whose printable area leaves 12 points at
// the left and 18 at the top (100 and 150 dots).
constexpr char printerDescription[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TEILWERK.PPD"
*Manufacturer: "Teilwerk"
*Product: "(Testdrucker)"
*ModelName: "Teilwerk Testdrucker"
*ShortNickName: "Teilwerk Testdrucker"
*NickName: "Teilwerk Testdrucker"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*TTRasterizer: Type42
*DefaultResolution: 600dpi
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImageableArea null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImageableArea null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "12 18 583 824"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)ppd";

// The test printer's device context; added to the system the first time.
HDC openTestPrinter() {
    static bool added = false;
    if (!added) {
        wchar_t directory[MAX_PATH];
        DWORD size = 0;
        if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(directory),
                                        sizeof directory, &size))
            return nullptr;
        const std::wstring ppd = std::wstring(directory) + L"\\teilwerk.ppd";
        HANDLE file = CreateFileW(ppd.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return nullptr;
        DWORD written = 0;
        WriteFile(file, printerDescription, sizeof printerDescription - 1, &written, nullptr);
        CloseHandle(file);
        std::wstring name = driverName, path = L"wineps.drv", data = L"teilwerk.ppd";
        DRIVER_INFO_3W driver{};
        driver.cVersion = 3;
        driver.pName = name.data();
        driver.pDriverPath = path.data();
        driver.pDataFile = data.data();
        driver.pConfigFile = path.data();
        if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES))
            return nullptr;
        std::wstring printer = printerName, port = L"FILE:", processor = L"WinPrint", type = L"RAW";
        PRINTER_INFO_2W info{};
        info.pPrinterName = printer.data();
        info.pDriverName = name.data();
        info.pPortName = port.data();
        info.pPrintProcessor = processor.data();
        info.pDatatype = type.data();
        HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
        if (!handle)
            return nullptr;
        ClosePrinter(handle);
        added = true;
    }
    return CreateDCW(L"WINSPOOL", printerName, nullptr, nullptr);
}

struct Rgb {
    int r, g, b;
};

// What the printer would print of a card: its printable area at its resolution, painted in a
// bitmap with the device the printer reports, the paper's corner where the printer has it.
class PrintedPage {
  public:
    PrintedPage(HDC printer, const form::Card& card) {
        m_dpi = GetDeviceCaps(printer, LOGPIXELSX);
        m_dpiY = GetDeviceCaps(printer, LOGPIXELSY);
        m_offsetX = GetDeviceCaps(printer, PHYSICALOFFSETX);
        m_offsetY = GetDeviceCaps(printer, PHYSICALOFFSETY);
        m_width = GetDeviceCaps(printer, HORZRES);
        m_height = GetDeviceCaps(printer, VERTRES);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = -m_height; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!m_bitmap)
            throw std::runtime_error("no bitmap of the printable area");
        m_bits = static_cast<const std::uint32_t*>(bits);
        m_old = SelectObject(m_dc, m_bitmap);
        PatBlt(m_dc, 0, 0, m_width, m_height, WHITENESS);
        teilwerk::win32::paintCard(m_dc, card, teilwerk::win32::printerDevice(printer));
        GdiFlush();
    }
    ~PrintedPage() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    PrintedPage(const PrintedPage&) = delete;
    PrintedPage& operator=(const PrintedPage&) = delete;

    Rgb at(int x, int y) const {
        const std::uint32_t p = m_bits[static_cast<std::size_t>(y) * m_width + x];
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                static_cast<int>(p & 0xFF)};
    }
    bool is(int x, int y, form::FormColor c) const {
        const Rgb p = at(x, y);
        return p.r == c.red && p.g == c.green && p.b == c.blue;
    }
    bool ink(int x, int y) const {
        const Rgb p = at(x, y);
        return p.r < 60 && p.g < 60 && p.b < 60;
    }
    // Millimetres on paper: lengths, and places from the paper's top-left corner.
    double mm(double dots) const { return dots * 25.4 / m_dpi; }
    double mmY(double dots) const { return dots * 25.4 / m_dpiY; }
    double paperX(double x) const { return mm(x + m_offsetX); }
    double paperY(double y) const { return mmY(y + m_offsetY); }
    int dotX(double paperMm) const { return static_cast<int>(paperMm / 25.4 * m_dpi) - m_offsetX; }
    int dotY(double paperMm) const { return static_cast<int>(paperMm / 25.4 * m_dpiY) - m_offsetY; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    HDC dc() const { return m_dc; }

  private:
    int m_dpi = 0, m_dpiY = 0, m_offsetX = 0, m_offsetY = 0, m_width = 0, m_height = 0;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    const std::uint32_t* m_bits = nullptr;
};

// The longest run of ink along a row (across) or a column (down), from..to its dots.
struct Run {
    int from = 0, to = -1;
    int length() const { return to - from + 1; }
};
Run longestInk(const PrintedPage& page, int line, bool across) {
    Run best, now;
    const int n = across ? page.width() : page.height();
    for (int i = 0; i < n; ++i) {
        const bool ink = across ? page.ink(i, line) : page.ink(line, i);
        if (!ink)
            continue;
        if (now.to != i - 1 || now.length() <= 0)
            now = {i, i};
        else
            now.to = i;
        if (now.length() > best.length())
            best = now;
    }
    return best;
}

// A check line as printed: its length and where it lies on the paper. The across line is
// measured on its lowest row, the upright one on its rightmost column: there the other line's
// pen, which meets it at the corner, does not lengthen it.
struct CheckLine {
    double length = 0, along = 0, end = 0; // along: the line's middle across it; end: its far end
};
CheckLine checkLine(const PrintedPage& page, bool across, int from, int to) {
    std::vector<std::pair<int, Run>> lines;
    const int tenCm = static_cast<int>(page.height() / 297.0 * 90);
    for (int line = from; line < to; ++line)
        if (const Run run = longestInk(page, line, across); run.length() > tenCm)
            lines.emplace_back(line, run);
    if (lines.empty())
        return {};
    const Run last = lines.back().second;
    const double middle = (lines.front().first + lines.back().first) / 2.0;
    if (across)
        return {page.mm(last.length()), page.paperY(middle + 0.5), page.paperX(last.to + 1)};
    return {page.mmY(last.length()), page.paperX(middle + 0.5), page.paperY(last.to + 1)};
}

// The extent of a colour's dots: left, top, right, bottom (inclusive).
struct Extent {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Extent extentOf(const PrintedPage& page, form::FormColor c) {
    Extent e;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.is(x, y, c)) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

double outlinePen(const form::Card& card, form::Part part) {
    for (const form::CardOp& op : card.ops)
        if (op.item == form::CardItem::Drawing && op.part == part &&
            op.kind == form::CardOp::Kind::Polygon)
            return op.penWidth;
    return 0;
}

// A face of the kerf, fitted to the kerf's fill where it meets the face's pen, row by row: x =
// a + b * y in dots. The rows near the top and the foot, where the outline's corners are, are
// left out, and so is any row a label crosses.
struct Face {
    double a = 0, b = 0;
};
Face fitFace(const std::vector<std::pair<double, double>>& points) {
    double sy = 0, sx = 0, syy = 0, sxy = 0;
    for (const auto& [y, x] : points) {
        sy += y;
        sx += x;
        syy += y * y;
        sxy += x * y;
    }
    const double n = static_cast<double>(points.size());
    const double b = (n * sxy - sx * sy) / (n * syy - sy * sy);
    return {(sx - b * sy) / n, b};
}
Face kerfFace(const PrintedPage& page, const Extent& kerf, bool left) {
    const form::FormColor fill = form::fillOf(form::Part::Kerf);
    const int margin = (kerf.bottom - kerf.top) / 10;
    std::vector<std::pair<double, double>> points;
    for (int y = kerf.top + margin; y <= kerf.bottom - margin; ++y) {
        int x = -1;
        for (int i = kerf.left; i <= kerf.right; ++i)
            if (page.is(i, y, fill)) {
                x = i;
                if (left)
                    break;
            }
        if (x >= 0)
            points.emplace_back(y, left ? x : x + 1);
    }
    Face face = fitFace(points);
    // Once more without the rows a label or a line crosses.
    std::erase_if(
        points, [&](const auto& p) { return std::abs(face.a + face.b * p.first - p.second) > 3; });
    return fitFace(points);
}

// With TEILWERK_CARD_PICTURE set, the page as a 24-bit BMP of the whole sheet at a quarter of the
// printer's resolution, to be looked at (the README's picture is made from it).
void savePicture(const PrintedPage& page, int offsetX, int offsetY) {
    wchar_t path[MAX_PATH];
    if (!GetEnvironmentVariableW(L"TEILWERK_CARD_PICTURE", path, MAX_PATH))
        return;
    const int width = (page.width() + 2 * offsetX) / 4, height = (page.height() + 2 * offsetY) / 4;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up, as a BMP file has it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, offsetX / 4, offsetY / 4, page.width() / 4, page.height() / 4, page.dc(), 0, 0,
               page.width(), page.height(), SRCCOPY);
    GdiFlush();
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof header + sizeof info.bmiHeader;
    header.bfSize = header.bfOffBits + stride * static_cast<DWORD>(height);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), stride * static_cast<DWORD>(height));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

class CardPrintTest : public WindowTest {
  protected:
    void enter(const std::wstring& winkel, const std::wstring& hoehe, const std::wstring& breite) {
        click(window->edWinkel);
        key('A', false, true);
        type(winkel);
        click(window->edHoehe);
        key('A', false, true);
        type(hoehe);
        click(window->edBreite);
        key('A', false, true);
        type(breite);
    }
    TfrmHilfe* openHelp() {
        key(VK_F1);
        pump(100);
        return window->helpWindow();
    }
    // The card the help window would print now.
    form::Card cardOf(TfrmHilfe* help) {
        EXPECT_TRUE(IsWindowEnabled(help->printCardButton()));
        return help->card().card.value();
    }
};

} // namespace

// The worked example as the printer prints it: true size, 10 mm from the paper's corner.
TEST_F(CardPrintTest, TheWorkedExampleOnPaperAtTrueSize) {
    enter(L"30", L"30", L"120");
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    const form::Card card = cardOf(help);
    HDC printer = openTestPrinter();
    ASSERT_NE(printer, nullptr) << "Wine's PostScript printer could not be added";
    ASSERT_EQ(GetDeviceCaps(printer, LOGPIXELSX), 600);
    ASSERT_GT(GetDeviceCaps(printer, PHYSICALOFFSETX), 0) << "the printable area starts inside";
    const PrintedPage page(printer, card);
    savePicture(page, GetDeviceCaps(printer, PHYSICALOFFSETX),
                GetDeviceCaps(printer, PHYSICALOFFSETY));
    DeleteDC(printer);

    // The check lines: 100 mm, their corner 10 mm in from the card's right and bottom edges, the
    // card's corner 10 mm in from the paper's.
    const double cornerX = form::cardMargin + form::cardWidth - 0.15;
    const double cornerY = form::cardMargin + form::cardHeight - 17;
    const CheckLine across = checkLine(page, true, page.dotY(cornerY - 3), page.dotY(cornerY + 3));
    const CheckLine upright =
        checkLine(page, false, page.dotX(cornerX - 3), page.dotX(cornerX + 3));
    EXPECT_NEAR(across.length, 100, 0.3);
    EXPECT_NEAR(upright.length, 100, 0.3);
    EXPECT_NEAR(across.along, cornerY, 0.3);
    EXPECT_NEAR(across.end, cornerX, 0.3);
    EXPECT_NEAR(upright.along, cornerX, 0.3);
    EXPECT_NEAR(upright.end, cornerY, 0.3);

    // The halves' outer edges 30 mm high, the workpiece 120 mm wide: the fills, and the pen's
    // half on either side that the outline covers.
    const double pen = outlinePen(card, form::Part::LeftHalf);
    const Extent left = extentOf(page, form::fillOf(form::Part::LeftHalf));
    const Extent right = extentOf(page, form::fillOf(form::Part::RightHalf));
    ASSERT_GE(left.right, 0);
    ASSERT_GE(right.right, 0);
    EXPECT_NEAR(page.mmY(left.bottom - left.top + 1) + pen, 30, 0.3);
    EXPECT_NEAR(page.mmY(right.bottom - right.top + 1) + pen, 30, 0.3);
    EXPECT_NEAR(page.mm(right.right - left.left + 1) + pen, 120, 0.3);

    // The kerf's faces: 30 / cos 30° = 34,64 mm long at 30° to the vertical, the top leaning
    // left, away from the fence.
    const Extent kerf = extentOf(page, form::fillOf(form::Part::Kerf));
    ASSERT_GE(kerf.right, 0);
    const double kerfHeight =
        page.mmY(kerf.bottom - kerf.top + 1) + outlinePen(card, form::Part::Kerf);
    for (bool leftFace : {true, false}) {
        SCOPED_TRACE(leftFace ? "left face" : "right face");
        const Face face = kerfFace(page, kerf, leftFace);
        // dx/dy in millimetres; y grows downward, so a top further left gives a positive slope.
        const double slope = page.mm(face.b) / page.mmY(1);
        const double degrees = std::atan(slope) * 180 / std::numbers::pi;
        EXPECT_NEAR(degrees, 30, 0.3) << "positive: the top leans left";
        EXPECT_NEAR(kerfHeight / std::cos(degrees * std::numbers::pi / 180), 34.64, 0.3);
    }
}

// A cut too wide for the card at true size: drawn at the scale the card states.
TEST_F(CardPrintTest, AWideCutAtTheScaleStated) {
    enter(L"30", L"60", L"400");
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    const form::Card card = cardOf(help);
    ASSERT_LT(card.scale, 1);
    const form::CardOp* stated = nullptr;
    for (const form::CardOp& op : card.ops)
        if (op.item == form::CardItem::Scale)
            stated = &op;
    ASSERT_NE(stated, nullptr);
    EXPECT_EQ(stated->text, card.scaleText);
    EXPECT_EQ(std::u16string_view(card.scaleText).substr(0, 10), u"Maßstab 1:");
    HDC printer = openTestPrinter();
    ASSERT_NE(printer, nullptr);
    const PrintedPage page(printer, card);
    DeleteDC(printer);
    // The statement is printed where the card has it: ink in its box.
    const form::Point base = stated->points.at(0);
    int inked = 0;
    for (int y = page.dotY(form::cardMargin + base.y - stated->fontSize);
         y < page.dotY(form::cardMargin + base.y); ++y)
        for (int x = page.dotX(form::cardMargin + base.x);
             x < page.dotX(form::cardMargin + base.x + stated->width); ++x)
            inked += page.ink(x, y);
    EXPECT_GT(inked, 1000);
    // The workpiece 400 mm wide at that scale, its pen at true size.
    const double pen = outlinePen(card, form::Part::LeftHalf);
    const Extent left = extentOf(page, form::fillOf(form::Part::LeftHalf));
    const Extent right = extentOf(page, form::fillOf(form::Part::RightHalf));
    EXPECT_NEAR(page.mm(right.right - left.left + 1) + pen, 400 * card.scale, 0.3);
    EXPECT_NEAR(page.mmY(left.bottom - left.top + 1) + pen, 60 * card.scale, 0.3);
}

// Through the printer itself: one page of vector drawing in the file the printer writes.
TEST_F(CardPrintTest, PrintsOnePageOfVectors) {
    enter(L"30", L"30", L"120");
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    const form::Card card = cardOf(help);
    HDC printer = openTestPrinter();
    ASSERT_NE(printer, nullptr);
    wchar_t folder[MAX_PATH], file[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"tw", 0, file);
    EXPECT_TRUE(teilwerk::win32::printCardOn(printer, card, L"Einrichtblatt", file));
    DeleteDC(printer);
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    DeleteFileW(file);
    const std::string postscript = text.str();
    EXPECT_NE(postscript.find("%%Pages: 1"), std::string::npos);
    EXPECT_EQ(postscript.find("%%Page: 2"), std::string::npos);
    EXPECT_NE(postscript.find("lineto"), std::string::npos) << "drawn as lines";
    EXPECT_EQ(postscript.find("image"), std::string::npos) << "no picture of the card";
}

// The button: disabled, with the reason beside it, while a field does not read; enabled, the
// reason gone, once it reads again; a click prints the card as it is then.
TEST_F(CardPrintTest, TheButtonFollowsTheInputs) {
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(text(help->printCardButton()), L"Einrichtblatt drucken …");
    EXPECT_FALSE(IsWindowEnabled(help->printCardButton())) << "nothing typed yet";
    EXPECT_TRUE(IsWindowVisible(help->printCardNote()));
    EXPECT_NE(text(help->printCardNote()).find(L"Einrichtblatt"), std::wstring::npos);

    SetForegroundWindow(window->Handle());
    pump(100);
    enter(L"30", L"30", L"120");
    ASSERT_TRUE(pumpUntil([&] { return IsWindowEnabled(help->printCardButton()) != FALSE; }));
    EXPECT_FALSE(IsWindowVisible(help->printCardNote()));
    EXPECT_EQ(text(help->printCardNote()), L"");

    click(window->edHoehe);
    type(L" mm");
    ASSERT_TRUE(pumpUntil([&] { return !IsWindowEnabled(help->printCardButton()); }));
    EXPECT_TRUE(IsWindowVisible(help->printCardNote()));
    const std::wstring reason = text(help->printCardNote());
    EXPECT_NE(reason.find(L"Höhe"), std::wstring::npos);
    EXPECT_NE(reason.find(L"ein Einrichtblatt gibt es nur mit aktuellen Werten"),
              std::wstring::npos);
    // Where the user looks: beside the button, inside the window.
    RECT button, note, client;
    GetWindowRect(help->printCardButton(), &button);
    GetWindowRect(help->printCardNote(), &note);
    GetWindowRect(help->Handle(), &client);
    EXPECT_GE(note.left, button.right);
    EXPECT_LT(note.top, button.bottom);
    EXPECT_LE(note.right, client.right);
    // The screen reader hears the reason too.
    EXPECT_EQ(help->givenAccessibleText(help->printCardNote()),
              (form::AccessibleText{std::u16string(form::printCardNoteName),
                                    std::u16string(utf16(reason))}));

    for (int i = 0; i < 3; ++i)
        key(VK_BACK);
    ASSERT_TRUE(pumpUntil([&] { return IsWindowEnabled(help->printCardButton()) != FALSE; }));
    std::vector<form::Card> printed;
    help->setPrintAction([&](HWND owner, const form::Card& card) {
        EXPECT_EQ(owner, help->Handle());
        printed.push_back(card);
    });
    help->bringToFront();
    pump(100);
    click(help->printCardButton(), 8, 8);
    ASSERT_TRUE(pumpUntil([&] { return !printed.empty(); }));
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].scaleText, u"Maßstab 1:1");
}

namespace {

// The dialogs that come up in this process while a test waits, each closed as Escape closes it
// once it has been read: its title and its texts.
class DialogCloser {
  public:
    DialogCloser() : m_thread([this] { run(); }) {}
    ~DialogCloser() {
        m_stop = true;
        m_thread.join();
    }
    DialogCloser(const DialogCloser&) = delete;
    DialogCloser& operator=(const DialogCloser&) = delete;

    std::vector<std::wstring> seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

  private:
    void run() {
        while (!m_stop) {
            EnumWindows(&DialogCloser::lookAt, reinterpret_cast<LPARAM>(this));
            Sleep(50);
        }
    }
    // A window procedure's calling convention, which a lambda does not have on 32-bit Windows.
    static BOOL CALLBACK lookAt(HWND hwnd, LPARAM self) {
        reinterpret_cast<DialogCloser*>(self)->look(hwnd);
        return TRUE;
    }
    void look(HWND hwnd) {
        DWORD process = 0;
        GetWindowThreadProcessId(hwnd, &process);
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        if (process != GetCurrentProcessId() || std::wstring(cls) != L"#32770" ||
            !IsWindowVisible(hwnd))
            return;
        std::wstring all = MainWindow::text(hwnd);
        for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            all += L"|" + MainWindow::text(child);
        {
            std::lock_guard lock(m_mutex);
            if (m_seen.empty() || m_seen.back() != all)
                m_seen.push_back(all);
        }
        PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    }

    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::vector<std::wstring> m_seen;
    std::thread m_thread;
};

} // namespace

// The system's own print dialog, as Wine has it: whatever it offers, a cancel prints nothing and
// says nothing, and a failure is said in a message, never passed over as printed.
TEST_F(CardPrintTest, TheSystemsPrintDialogCancelledOrFailing) {
    enter(L"30", L"30", L"120");
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(IsWindowEnabled(help->printCardButton()));
    std::vector<std::wstring> seen;
    {
        DialogCloser closer;
        click(help->printCardButton(), 8, 8);
        // The click returns once every dialog it brought up is closed.
        pump(200);
        seen = closer.seen();
    }
    ASSERT_FALSE(seen.empty()) << "a dialog comes up";
    for (const std::wstring& dialog : seen)
        std::printf("dialog: %ls\n", dialog.c_str());
    const std::wstring& last = seen.back();
    const bool ours = last.find(L"Drucken ist nicht möglich") != std::wstring::npos;
    if (ours)
        EXPECT_EQ(last.substr(0, 9), L"Teilwerk|") << "in the program's own box";
    else
        EXPECT_EQ(seen.size(), 1u) << "a cancelled dialog leaves no message behind";
    EXPECT_TRUE(IsWindow(help->Handle()));
}
