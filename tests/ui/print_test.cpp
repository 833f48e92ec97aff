// SPDX-License-Identifier: MIT
// The set-up card as it comes out of the help window's printing: the button and its reason, and
// the card printed through QPrinter to a PDF, measured from the PDF's vectors as a printer puts
// them on paper.
#include "window_fixture.h"

#include "cardprint.h"
#include "helpwindow.h"
#include "printed_card.h"

#include <teilwerk/form/card.h>

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

namespace form = teilwerk::form;

class PrintTest : public WindowTest {
  protected:
    void enter(const QString& winkel, const QString& hoehe, const QString& breite) {
        for (const auto& [name, text] :
             {std::pair{"edWinkel", winkel}, {"edHoehe", hoehe}, {"edBreite", breite}}) {
            // To the field itself: the help window may be the active one.
            edit(name)->selectAll();
            QTest::keyClicks(edit(name), text);
        }
    }

    TfrmHilfe* openHelp() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        TfrmHilfe* help = window->helpWindow();
        EXPECT_NE(help, nullptr);
        if (help) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(help));
        }
        return help;
    }

    // The card as the help window prints it, through a QPrinter writing a PDF, measured.
    teilwerk::test::PrintedPage printAndMeasure(const std::string& name) {
        const form::CardOrReason card = form::setupCard(window->form());
        EXPECT_TRUE(card.card.has_value());
        if (!card.card)
            return {};
        const QString file = m_dir.filePath(QStringLiteral("karte.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            teilwerk::ui::prepareCardPrinter(printer);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            QPainter painter(&printer);
            teilwerk::ui::paintCard(painter, printer, *card.card);
        }
        return teilwerk::test::measurePdf(file.toStdString(), "linux-" + name);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PrintTest, TheButtonSaysWhyThereIsNoCardUntilEverythingIsCurrent) {
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->printButton()->text(), QStringLiteral("Einrichtblatt drucken …"));
    EXPECT_FALSE(help->printButton()->isEnabled());
    EXPECT_TRUE(help->printNote()->isVisible());
    EXPECT_EQ(
        help->printNote()->text(),
        QStringLiteral("Die Höhe fehlt; ein Einrichtblatt gibt es nur mit aktuellen Werten."));
    enter("30", "30", "120");
    EXPECT_TRUE(help->printButton()->isEnabled());
    EXPECT_FALSE(help->printNote()->isVisible());
    // A width that does not read: no card with figures that are not current.
    edit("edBreite")->end(false);
    QTest::keyClicks(edit("edBreite"), " mm");
    EXPECT_FALSE(help->printButton()->isEnabled());
    EXPECT_EQ(
        help->printNote()->text(),
        QStringLiteral(
            "Die Breite ist nicht lesbar; ein Einrichtblatt gibt es nur mit aktuellen Werten."));
}

TEST_F(PrintTest, TheButtonOpensThePrintPreview) {
    enter("30", "30", "120");
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    QString seen;
    int pages = 0;
    // The preview is modal: it is looked at and closed from inside its own loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            seen = preview->windowTitle();
            if (auto* printer = preview->printer())
                pages = printer->pageLayout().pageSize().id() == QPageSize::A4 ? 1 : -1;
            preview->reject();
        }
    });
    poll.start(50);
    QTimer::singleShot(20000, [&] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    help->printButton()->click();
    EXPECT_EQ(seen, QStringLiteral("Einrichtblatt – Druckvorschau"));
    EXPECT_EQ(pages, 1) << "on A4 unless the user picks another paper";
}

// 30°, height 30, width 120, nach links: the card at 1:1 on one A4 page.
TEST_F(PrintTest, TheWorkedExampleComesOutTrueToScale) {
    enter("30", "30", "120");
    teilwerk::test::expectWorkedExampleTrueToScale(printAndMeasure("30-30-120"));
}

TEST_F(PrintTest, AWideCutComesOutAtTheReducedScaleItStates) {
    enter("30", "60", "400");
    teilwerk::test::expectWideCutAtItsScale(printAndMeasure("30-60-400"));
}
