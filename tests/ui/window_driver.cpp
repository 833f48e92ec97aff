// SPDX-License-Identifier: MIT
// The shared table's driver for the Qt window: Qt Test's key and mouse events on the offscreen
// platform, and the widgets read back as they are.
#include "window_behaviour.h"
#include "window_fixture.h"

#include "helpwindow.h"

#include <teilwerk/form/colours.h>

#include <QAccessible>
#include <QClipboard>
#include <QImage>
#include <QStyle>

#include <algorithm>
#include <optional>

namespace {

using teilwerk::test::Frame;
using teilwerk::test::Key;
using teilwerk::test::Photo;
using teilwerk::test::Scheme;
using teilwerk::test::Size;

// Takes the length from the view, so the text needs no terminating zero. The cast works because
// QChar and char16_t are both one 16-bit UTF-16 unit; QString copies the units, so the view may go
// away afterwards.
QString qs(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// QColor gives its channels as 0 to 255, so the casts lose nothing. The alpha value is dropped.
teilwerk::form::FormColor formColour(const QColor& c) {
    return {static_cast<unsigned char>(c.red()), static_cast<unsigned char>(c.green()),
            static_cast<unsigned char>(c.blue())};
}

// A colour scheme as a platform theme brings it: the dark one as qt6ct's "darker", high contrast
// as Windows' "High Contrast Black".
QPalette paletteOf(Scheme scheme, const QPalette& defaults) {
    // The colours in which the schemes differ. The first two go to QPalette's constructor, the
    // other three are set role by role below.
    struct Colours {
        QColor button, window, base, text, disabledText;
    };
    // Filled by the cases that do not return. The switch has no default branch, so a new scheme
    // needs its own case here, or the palette is built from invalid colours.
    Colours c;
    switch (scheme) {
    case Scheme::Default:
        return defaults;
    case Scheme::Dark:
        c = {QColor(0x42, 0x42, 0x45), QColor(0x22, 0x20, 0x20), QColor(61, 61, 61), Qt::white,
             QColor(128, 128, 128)};
        break;
    case Scheme::HighContrastBlack:
        c = {Qt::black, Qt::black, Qt::black, Qt::white, QColor(63, 242, 63)};
        break;
    }
    // This constructor works out all roles from the button and window colours. The loop must come
    // after it, to replace the derived base and text colours.
    QPalette p(c.button, c.window);
    // A widget picks its colour group by its state, so all three are set. The disabled group
    // differs just in its text: in the dark scheme 128 grey instead of white, on the same base of
    // 61, 61, 61.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor text = g == QPalette::Disabled ? c.disabledText : c.text;
        p.setColor(g, QPalette::Base, c.base);
        for (QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            p.setColor(g, role, text);
    }
    return p;
}

// Right and bottom lie one past the last pixel: a window at x = 10 that is 100 wide gives 110,
// where QRect::right() would give 109. The title bar and borders count, as frameGeometry()
// includes them.
Frame frameOf(const QWidget* w) {
    const QRect r = w->frameGeometry();
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// Carries out the shared table's steps on a real main window, which it owns through m_main. Keys
// go to whatever has the focus, clicks to a control found by its object name. The help window is
// looked up afresh in each call, since it may not exist; the queries about it then answer with
// zero, false or something empty. Steps that may hide the active window end with
// actAsWindowManager(), so that the next key has a window to go to.
class QtDriver final : public teilwerk::test::WindowDriver {
  public:
    QtDriver() { m_main.open(); }
    // The palette belongs to the application and would carry over to the next driver's window. It
    // is put back while m_main still exists, as members are destroyed after this body.
    ~QtDriver() override {
        if (m_defaults)
            QApplication::setPalette(*m_defaults);
    }

    // Being active is part of being open here: without an active window the keys would have no
    // target.
    bool isOpen() const { return m_main.window && m_main.window->isActiveWindow(); }

    void type(std::u16string_view text) override { QTest::keyClicks(target(), qs(text)); }

    // The target is settled before the key is sent. If the key hides the active window, the main
    // window is activated before the next step.
    void press(Key key) override {
        const auto [k, mods] = qtKey(key);
        QTest::keyClick(target(), k, mods);
        actAsWindowManager();
    }

    // The point is in the widget's own coordinates. Activation comes first and is waited for, so
    // the click meets an active window.
    void click(std::string_view name, int x, int y) override {
        QWidget* w = widget(name);
        activateWindowOf(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(x, y));
    }

    void doubleClick(std::string_view name, int x, int y) override {
        QWidget* w = widget(name);
        activateWindowOf(w);
        QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(x, y));
    }

    void setClipboard(std::u16string_view text) override {
        QApplication::clipboard()->setText(qs(text));
    }

    // Both changes of activation are waited for, because they arrive as events. The other window
    // lives until the end of the function, so the main window gets its activation back by request
    // and not because the other one vanished.
    void activateOtherWindowAndBack() override {
        QWidget other;
        other.show();
        other.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
        activateMainWindow();
    }

    void activateMainWindow() override {
        m_main.window->activateWindow();
        // QTest::qWaitForWindowActive counts the help window's activation as the main window's.
        EXPECT_TRUE(waitUntil([&] { return mainActive(); }));
    }

    void closeHelp() override {
        if (TfrmHilfe* h = help())
            h->close();
        actAsWindowManager();
    }

    // What the application does with the regional format watcher's signal.
    void changeDecimalSymbol(char16_t symbol) override { m_main.window->separatorChanged(symbol); }

    // For a window this is the size without its frame; mainFrame() includes the frame.
    Size size(std::string_view name) override {
        const QSize s = widget(name)->size();
        return {s.width(), s.height()};
    }

    // The first class that fits decides which property is read. The main window fits none of them
    // and gives its title. Button texts keep the ampersand that marks a shortcut letter.
    std::u16string text(std::string_view name) override {
        QWidget* w = widget(name);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return edit->text().toStdU16String();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            return button->text().toStdU16String();
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->text().toStdU16String();
        if (auto* group = qobject_cast<QGroupBox*>(w))
            return group->title().toStdU16String();
        return w->windowTitle().toStdU16String();
    }

    std::pair<int, int> selection(std::string_view name) override {
        // A string view need not end in a zero, which the lookup by C string requires, hence the
        // temporary copy.
        const QLineEdit* edit = m_main.edit(std::string(name).c_str());
        // Without a selection QLineEdit reports a start of -1, so the cursor position serves as
        // both ends. With one, the end is exclusive: "30" fully selected gives 0 and 2.
        if (!edit->hasSelectedText())
            return {edit->cursorPosition(), edit->cursorPosition()};
        return {edit->selectionStart(), edit->selectionEnd()};
    }

    std::string focused() override {
        QWidget* w = QApplication::focusWidget();
        // isAncestorOf() stops at a window's border, so the help window is asked separately even
        // if the main window owns it. Focus in some other window counts as none.
        if (!w || !(m_main.window->isAncestorOf(w) || (help() && help()->isAncestorOf(w))))
            return {};
        return w->objectName().toStdString();
    }

    bool isChecked(std::string_view item) override {
        return m_main.item(std::string(item).c_str())->isChecked();
    }

    bool isEnabled(std::string_view name) override { return widget(name)->isEnabled(); }

    bool mainActive() override { return QApplication::activeWindow() == m_main.window.get(); }

    Frame mainFrame() override { return frameOf(m_main.window.get()); }

    Size mainClientSize() override { return {m_main.window->width(), m_main.window->height()}; }

    // Compares with this exact tint; a field whose base has another colour reads as unmarked.
    bool isMarkedInvalid(std::string_view input) override {
        return m_main.edit(std::string(input).c_str())->palette().color(QPalette::Base) ==
               QColor(255, 224, 224);
    }

    bool isMarkedOutOfDate(std::string_view result) override {
        return m_main.edit(std::string(result).c_str())->font().strikeOut();
    }

    // The application's palette, as a platform theme sets it; both windows colour their marks
    // anew once the change is through, each in a queued call.
    void useScheme(Scheme scheme) override {
        // Saved once, on the first call. Going from the dark scheme to high contrast must not save
        // the dark palette as the default, since Scheme::Default and the destructor both return to
        // this one.
        if (!m_defaults)
            m_defaults = QApplication::palette();
        const QPalette palette = paletteOf(scheme, *m_defaults);
        QApplication::setPalette(palette);
        const QColor base = palette.color(QPalette::Base);
        // The tint the form code works out for this scheme's base and text, so the wait below
        // knows both colours a field may end up with.
        const teilwerk::form::FormColor tint =
            teilwerk::form::invalidInputColours(formColour(base),
                                                formColour(palette.color(QPalette::Text)))
                .base;
        const QColor invalid(tint.red, tint.green, tint.blue);
        // The marks change in queued calls, so returning at once could show the old colours. The
        // wait lasts until each enabled edit has either the scheme's base or its invalid tint.
        // After a switch to the dark scheme, a field still on a white base keeps it waiting;
        // disabled edits are passed over.
        EXPECT_TRUE(waitUntil([&] {
            for (const QLineEdit* edit : m_main.window->findChildren<QLineEdit*>())
                if (edit->isEnabled() && edit->palette().color(QPalette::Base) != base &&
                    edit->palette().color(QPalette::Base) != invalid)
                    return false;
            return true;
        })) << "the marks follow the scheme";
    }

    // The edit grabbed as it paints itself, inside the frame the style draws around it.
    Photo photograph(std::string_view name) override {
        const QImage image = widget(name)->grab().toImage();
        const int frame = 3;
        Photo photo;
        // The frame goes from both sides: a grab of 100 x 24 leaves 94 x 18. One under 6 pixels
        // would come out negative, so it is held at 0 and the loops add no pixels.
        photo.width = std::max(0, image.width() - 2 * frame);
        photo.height = std::max(0, image.height() - 2 * frame);
        // Row by row, so the pixel at x, y is found at index y * width + x.
        for (int y = 0; y < photo.height; ++y)
            for (int x = 0; x < photo.width; ++x)
                photo.pixels.push_back(formColour(image.pixelColor(x + frame, y + frame)));
        return photo;
    }

    std::u16string accessibleName(std::string_view name) override {
        return accessibleText(widget(name), QAccessible::Name);
    }

    std::u16string accessibleDescription(std::string_view name) override {
        return accessibleText(widget(name), QAccessible::Description);
    }

    // The widget's own text. A tooltip that Qt would take from the parent is not looked up.
    std::u16string toolTip(std::string_view name) override {
        return widget(name)->toolTip().toStdU16String();
    }

    // Both times are in milliseconds. The delay comes from the style, the duration from the
    // widget, where -1 means that Qt works it out from the length of the text.
    teilwerk::test::ToolTipTimes toolTipTimes(std::string_view name) override {
        QWidget* w = widget(name);
        return {w->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, w),
                w->toolTipDuration()};
    }

    std::vector<teilwerk::test::Recalculation> recalculations() override {
        std::vector<teilwerk::test::Recalculation> runs;
        // The values are matched by position, and four of them are strings alike: the compiler
        // would not notice two of them swapped.
        for (const Recalculation& r : m_main.runs)
            runs.push_back({r.dicke.toStdU16String(), r.winkel.toStdU16String(),
                            r.hoehe.toStdU16String(), r.breite.toStdU16String(), r.itemIndex});
        return runs;
    }

    void clearRecalculations() override { m_main.runs.clear(); }

    // The address serves as the window's identity: 0 while there is none, and the same value as
    // long as the same window lives.
    std::uintptr_t helpId() override { return reinterpret_cast<std::uintptr_t>(help()); }

    bool helpVisible() override { return help() && help()->isVisible(); }

    bool helpActive() override { return help() && QApplication::activeWindow() == help(); }

    Frame helpFrame() override { return help() ? frameOf(help()) : Frame{}; }

    std::u16string helpTitle() override {
        return help() ? help()->windowTitle().toStdU16String() : std::u16string();
    }

    std::u16string helpDescription() override {
        return help() ? accessibleText(help()->view(), QAccessible::Description) : u"";
    }

    std::u16string helpText() override { return helpLabel("lbHilfe"); }

    // Gives the text even while the label is hidden; helpNoteShown() tells whether it can be seen.
    // helpText() differs, as it returns nothing for a hidden label.
    std::u16string helpNote() override {
        const QLabel* note = help() ? help()->findChild<QLabel*>("lbHinweis") : nullptr;
        return note ? note->text().toStdU16String() : std::u16string();
    }

    // isVisible() also needs the window around the label to be showing, so a closed help window
    // gives false.
    bool helpNoteShown() override {
        const QLabel* note = help() ? help()->findChild<QLabel*>("lbHinweis") : nullptr;
        return note && note->isVisible();
    }

    std::u16string helpWarning() override {
        const QLabel* warning = help() ? help()->findChild<QLabel*>("lbWarnung") : nullptr;
        return warning ? warning->text().toStdU16String() : std::u16string();
    }

    bool helpWarningShown() override {
        const QLabel* warning = help() ? help()->findChild<QLabel*>("lbWarnung") : nullptr;
        return warning && warning->isVisible();
    }

    bool helpGreyed() override { return help() && help()->view()->drawing().greyed; }

    // A fingerprint of the drawing as painted, for telling whether two pictures differ. 0 stands
    // for no help window.
    std::uint64_t helpPicture() override {
        if (!help())
            return 0;
        // A fixed format makes the bytes comparable. At 4 bytes a pixel the rows need no padding,
        // so hashing bytesPerLine() bytes takes in pixels and nothing else.
        const QImage image =
            help()->view()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        std::uint64_t hash = 0xcbf29ce484222325u; // FNV-1a
        // The multiplication wraps at 64 bits, which is well defined for unsigned numbers and part
        // of the hash.
        for (int y = 0; y < image.height(); ++y) {
            const uchar* line = image.constScanLine(y);
            for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
                hash = (hash ^ line[i]) * 0x100000001b3u;
        }
        return hash;
    }

  protected:
    // With 0 the events already pending are handled without waiting; otherwise events are handled
    // for the given time.
    void processEvents(int ms) override {
        if (ms > 0)
            QTest::qWait(ms);
        else
            QCoreApplication::processEvents();
    }

  private:
    // When the active window hides, a window manager activates the one beneath it, its owner
    // here; the offscreen platform has none and leaves no window active.
    void actAsWindowManager() {
        // An active window, such as the help window, is left alone. A hidden main window cannot
        // become active, so waiting for it would fail.
        if (!QApplication::activeWindow() && m_main.window->isVisible())
            activateMainWindow();
    }

    TfrmHilfe* help() const { return m_main.window->helpWindow(); }

    // A click into a window that is not active activates it first, as a window manager does; the
    // offscreen platform has none and leaves the click to an inactive window.
    void activateWindowOf(QWidget* w) {
        QWidget* top = w->window();
        // A hidden window is skipped because it would not become active, and the wait below would
        // run out.
        if (QApplication::activeWindow() == top || !top->isVisible())
            return;
        top->activateWindow();
        EXPECT_TRUE(waitUntil([top] { return QApplication::activeWindow() == top; }));
    }

    // The control of that name in the main window, or the window itself.
    QWidget* widget(std::string_view name) const {
        if (name == "TfrmMain")
            return m_main.window.get();
        return m_main.find<QWidget>(std::string(name).c_str());
    }

    // Keys go where Qt sends them: the focus widget, or the active window when no widget of it
    // has the focus.
    static QWidget* target() {
        if (QWidget* w = QApplication::focusWidget())
            return w;
        // Null when no window is active, which actAsWindowManager() guards against after a key
        // press and after closing the help.
        return QApplication::activeWindow();
    }

    static std::u16string accessibleText(QWidget* w, QAccessible::Text which) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        // Qt keeps ownership of the interface, so it is not deleted here. A widget without one
        // gives an empty text.
        return a ? a->text(which).toStdU16String() : std::u16string();
    }

    std::u16string helpLabel(const char* name) const {
        const QLabel* label = help() ? help()->findChild<QLabel*>(name) : nullptr;
        // isHidden() asks about the label itself, not the window around it: a label that was not
        // hidden keeps its text here even when the help window is closed.
        if (!label || label->isHidden())
            return {};
        return label->text().toStdU16String();
    }

    static std::pair<Qt::Key, Qt::KeyboardModifiers> qtKey(Key key) {
        switch (key) {
        case Key::Tab:
            return {Qt::Key_Tab, Qt::NoModifier};
        case Key::ShiftTab:
            // Sent as Tab with Shift; QWidget treats this like Key_Backtab and moves the focus
            // backwards.
            return {Qt::Key_Tab, Qt::ShiftModifier};
        case Key::CtrlTab:
            return {Qt::Key_Tab, Qt::ControlModifier};
        case Key::CtrlShiftTab:
            return {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier};
        case Key::AltTab:
            return {Qt::Key_Tab, Qt::AltModifier};
        case Key::Left:
            return {Qt::Key_Left, Qt::NoModifier};
        case Key::Right:
            return {Qt::Key_Right, Qt::NoModifier};
        case Key::Up:
            return {Qt::Key_Up, Qt::NoModifier};
        case Key::Down:
            return {Qt::Key_Down, Qt::NoModifier};
        case Key::Home:
            return {Qt::Key_Home, Qt::NoModifier};
        case Key::End:
            return {Qt::Key_End, Qt::NoModifier};
        case Key::ShiftHome:
            return {Qt::Key_Home, Qt::ShiftModifier};
        case Key::ShiftEnd:
            return {Qt::Key_End, Qt::ShiftModifier};
        case Key::ShiftRight:
            return {Qt::Key_Right, Qt::ShiftModifier};
        case Key::Backspace:
            return {Qt::Key_Backspace, Qt::NoModifier};
        case Key::Delete:
            return {Qt::Key_Delete, Qt::NoModifier};
        case Key::Space:
            return {Qt::Key_Space, Qt::NoModifier};
        case Key::Enter:
            // Qt calls the main Enter key Key_Return and keeps Key_Enter for the one on the
            // keypad.
            return {Qt::Key_Return, Qt::NoModifier};
        case Key::KeypadEnter:
            return {Qt::Key_Enter, Qt::KeypadModifier};
        case Key::Escape:
            return {Qt::Key_Escape, Qt::NoModifier};
        case Key::F1:
            return {Qt::Key_F1, Qt::NoModifier};
        case Key::CtrlA:
            return {Qt::Key_A, Qt::ControlModifier};
        case Key::CtrlX:
            return {Qt::Key_X, Qt::ControlModifier};
        case Key::CtrlV:
            return {Qt::Key_V, Qt::ControlModifier};
        case Key::CtrlZ:
            return {Qt::Key_Z, Qt::ControlModifier};
        }
        // Reached by a key without a case above. ADD_FAILURE records the failure but does not
        // leave the function, so a value must still be returned.
        ADD_FAILURE() << "no Qt key for " << static_cast<int>(key);
        return {Qt::Key_unknown, Qt::NoModifier};
    }

    MainWindow m_main;
    std::optional<QPalette> m_defaults; // the palette before the first useScheme
};

} // namespace

// Returns null when the window did not open or did not become active; the driver and its window
// are then destroyed here. Callers must check before using it.
std::unique_ptr<teilwerk::test::WindowDriver> teilwerk::test::openWindow() {
    auto driver = std::make_unique<QtDriver>();
    if (!driver->isOpen())
        return nullptr;
    return driver;
}
