// SPDX-License-Identifier: MIT
// The set-up card from the page: the "Drucken" button and its reason, and what Chromium prints
// (DevTools Page.printToPDF, which prints as Ctrl+P does: the print stylesheet, the paper the
// page's CSS asks for), measured from the PDF's vectors.
#include "browser.h"
#include "printed_card.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using teilwerk::test::Browser;
using teilwerk::test::BrowserOptions;
using teilwerk::test::Json;

class PagePrint : public ::testing::Test {
  protected:
    void SetUp() override {
        // A wide screen, where the help stands beside the form.
        browser = std::make_unique<Browser>(TEILWERK_WEB_SITE,
                                            BrowserOptions{1280, 900, 1, false, "de-DE"});
        browser->open();
        browser->waitUntilReady();
    }

    void enter(std::u16string_view winkel, std::u16string_view hoehe, std::u16string_view breite) {
        for (const auto& [id, text] :
             {std::pair{"edWinkel", winkel}, {"edHoehe", hoehe}, {"edBreite", breite}}) {
            browser->clear(id);
            browser->type(id, text);
        }
        browser->settle();
    }

    teilwerk::test::PrintedPage printAndMeasure(const std::string& name) {
        const std::filesystem::path file = directory.path() / "karte.pdf";
        std::ofstream(file, std::ios::binary) << browser->printToPdf();
        return teilwerk::test::measurePdf(file.string(), "web-" + name);
    }

    Json state() {
        return browser->script("const b = document.getElementById('btDrucken');"
                               "const n = document.getElementById('lbDruckHinweis');"
                               "return {caption: b.textContent, disabled: b.disabled,"
                               "        note: n.hidden ? null : n.textContent};");
    }

    teilwerk::test::TemporaryDirectory directory;
    std::unique_ptr<Browser> browser;
};

} // namespace

TEST_F(PagePrint, TheButtonSaysWhyThereIsNoCardAndThePaperGetsThatLine) {
    EXPECT_EQ(state(), (Json{{"caption", "Drucken"},
                             {"disabled", true},
                             {"note", "Die Höhe fehlt; ein Einrichtblatt gibt es nur mit "
                                      "aktuellen Werten."}}));
    const teilwerk::test::PrintedPage page = printAndMeasure("ohne");
    EXPECT_EQ(page.pages, 1);
    EXPECT_EQ(page.allText(),
              "Die Höhe fehlt; ein Einrichtblatt gibt es nur mit aktuellen Werten.\n");
    enter(u"30", u"30", u"120");
    EXPECT_EQ(state()["disabled"], false);
    EXPECT_EQ(state()["note"], nullptr);
}

TEST_F(PagePrint, TheButtonPrintsTheCard) {
    enter(u"30", u"30", u"120");
    // The browser's print dialog would wait for the user: the button's call is only recorded,
    // and the print itself is the one printToPDF makes.
    browser->script("window.print = () => { window.printed = true; };");
    browser->click("btDrucken");
    EXPECT_TRUE(browser->waitUntil(
        [&] { return browser->script("return window.printed === true;") == true; }));
}

// 30°, height 30, width 120, nach links: the card at 1:1 on one A4 page, the form not printed.
TEST_F(PagePrint, TheWorkedExampleComesOutTrueToScale) {
    enter(u"30", u"30", u"120");
    const teilwerk::test::PrintedPage page = printAndMeasure("30-30-120");
    teilwerk::test::expectWorkedExampleTrueToScale(page);
    EXPECT_EQ(page.allText().find("Probeschnitt"), std::string::npos) << "only the card";
}

TEST_F(PagePrint, AWideCutComesOutAtTheReducedScaleItStates) {
    enter(u"30", u"60", u"400");
    teilwerk::test::expectWideCutAtItsScale(printAndMeasure("30-60-400"));
}
