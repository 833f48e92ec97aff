// SPDX-License-Identifier: MIT
// The decimal symbol: read from the user's locale, and again at every WM_SETTINGCHANGE.
#include "window_fixture.h"

#include "regionalformat.h"

#include <tuple>

namespace {

// Wine keeps each process's copy of the user's locale settings, so the symbol is changed in this
// process, the way the regional settings dialog would change it, and then announced.
class DecimalSymbolTest : public WindowTest {
  protected:
    void SetUp() override {
        wchar_t saved[8] = {};
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 8);
        m_saved = saved;
        WindowTest::SetUp();
    }
    void TearDown() override {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, m_saved.c_str());
        WindowTest::TearDown();
    }
    void announce(const wchar_t* symbol) {
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol));
        SendMessageW(window->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    }

  private:
    std::wstring m_saved;
};

} // namespace

TEST_F(DecimalSymbolTest, ASwitchToPointRejectsCommaTextsFromTheNextRecalculationOn) {
    announce(L".");
    EXPECT_EQ(window->form().decimalSeparator(), u'.');
    EXPECT_EQ(text(window->edDicke), L"3,0") << "the fields keep their texts";
    // ...and the marks say at once what no longer reads, before anything is recalculated.
    EXPECT_EQ(window->markDescription(window->edDicke), L"Schnittdicke des Sägeblatts, ungültig");
    EXPECT_EQ(window->markDescription(window->edSchnitt), L"veraltet");

    click(window->edWinkel, 40, 4);
    type(L"0"); // "450" with "3,0": the kerf block rejects the thickness
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(text(window->edSchnitt), L"4,24");

    key(VK_BACK); // "45"
    click(window->edDicke, 40, 4);
    key(VK_BACK);
    key(VK_BACK);
    type(L".0"); // "3.0"
    EXPECT_EQ(text(window->edDicke), L"3.0");
    EXPECT_EQ(text(window->edSchnitt), L"4.24");
    EXPECT_EQ(window->markDescription(window->edDicke), L"");
    EXPECT_EQ(window->markDescription(window->edSchnitt), L"");
}

TEST_F(DecimalSymbolTest, EveryNotificationReadsTheSymbolAgain) {
    const struct {
        const wchar_t* symbol;
        char16_t separator;
    } cases[] = {{L".", u'.'}, {L",", u','}, {L",,", u'.'}, {L"'", u'\''}};
    for (const auto& c : cases) {
        announce(c.symbol);
        EXPECT_EQ(window->form().decimalSeparator(), c.separator)
            << static_cast<const void*>(c.symbol);
    }
}

// A window created while the symbol is a point shows its number presets with a point, so they read.
TEST(DecimalSymbolAtCreation, PresetsAreWrittenWithTheSymbolInForce) {
    for (const auto& [symbol, dicke, schnitt] :
         {std::tuple{u",", L"3,0", L"4,24"}, {u".", L"3.0", L"4.24"}}) {
        TfrmMain w(GetModuleHandleW(nullptr), symbol, 96);
        EXPECT_EQ(WindowTest::text(w.edDicke), dicke);
        EXPECT_EQ(WindowTest::text(w.edWinkel), L"45");
        EXPECT_EQ(WindowTest::text(w.edSchnitt), schnitt);
        EXPECT_EQ(w.markDescription(w.edDicke), L"") << "the presets read";
        EXPECT_EQ(w.markDescription(w.edSchnitt), L"") << "the preset kerf is current";
    }
}
