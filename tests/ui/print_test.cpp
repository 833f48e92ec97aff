// SPDX-License-Identifier: MIT
// The set-up card as it comes out of the help window's printing: the button and its reason, and
// the card printed through QPrinter to a PDF, measured from the PDF's vectors as a printer puts
// them on paper.
#include "window_fixture.h"

#include "cardprint.h"
#include "helpwindow.h"

#include <teilwerk/form/card.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace {

namespace form = teilwerk::form;

struct Edge {
    QPointF from, to;
    double length() const { return std::hypot(to.x() - from.x(), to.y() - from.y()); }
    // On paper, against the vertical.
    double degreesFromVertical() const {
        return std::atan2(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) * 180 /
               std::numbers::pi;
    }
    QPointF upper() const { return from.y() < to.y() ? from : to; }
    QPointF lower() const { return from.y() < to.y() ? to : from; }
};

// A PDF as measure_pdf.py reads it: millimetres from the page's top-left corner.
struct MeasuredPage {
    double width = 0, height = 0;
    QJsonArray paths, texts;
    int pages = 0;

    // The edges of the filled shapes of that colour.
    std::vector<Edge> edgesFilled(QList<int> rgb) const {
        std::vector<Edge> edges;
        for (const QJsonValue& value : paths) {
            const QJsonObject path = value.toObject();
            if (!path["fill"].toBool() || path["fillColor"].toArray().toVariantList() !=
                                              QJsonArray{rgb[0], rgb[1], rgb[2]}.toVariantList())
                continue;
            const QJsonArray points = path["points"].toArray();
            for (qsizetype i = 0; i < points.size(); ++i) {
                const QJsonArray a = points[i].toArray(),
                                 b = points[(i + 1) % points.size()].toArray();
                const Edge edge{{a[0].toDouble(), a[1].toDouble()},
                                {b[0].toDouble(), b[1].toDouble()}};
                if (edge.length() > 1e-6)
                    edges.push_back(edge);
            }
        }
        return edges;
    }
    // Stroked straight lines of about that pen.
    std::vector<Edge> linesOfPen(double pen) const {
        std::vector<Edge> lines;
        for (const QJsonValue& value : paths) {
            const QJsonObject path = value.toObject();
            const QJsonArray points = path["points"].toArray();
            if (path["stroke"].toBool() && !path["fill"].toBool() && points.size() == 2 &&
                std::abs(path["lineWidth"].toDouble() - pen) < 0.02)
                lines.push_back(
                    {{points[0].toArray()[0].toDouble(), points[0].toArray()[1].toDouble()},
                     {points[1].toArray()[0].toDouble(), points[1].toArray()[1].toDouble()}});
        }
        return lines;
    }
    QString allText() const {
        QString all;
        for (const QJsonValue& text : texts)
            all += text.toObject()["text"].toString().simplified() + u'\n';
        return all;
    }
};

// The longest edge among these that runs near the vertical.
Edge longestUpright(const std::vector<Edge>& edges) {
    Edge best;
    for (const Edge& e : edges)
        if (e.degreesFromVertical() < 1 && e.length() > best.length())
            best = e;
    return best;
}

constexpr double toleranceMm = 0.3, toleranceDegrees = 0.3;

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
    MeasuredPage printAndMeasure() {
        const form::CardOrReason card = form::setupCard(window->form());
        EXPECT_TRUE(card.card.has_value()) << card.reason.size();
        MeasuredPage page;
        if (!card.card)
            return page;
        const QString file = m_dir.filePath(QStringLiteral("karte.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            teilwerk::ui::prepareCardPrinter(printer);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            QPainter painter(&printer);
            teilwerk::ui::paintCard(painter, printer, *card.card);
        }
        QProcess measure;
        measure.start(QStringLiteral(TEILWERK_PYTHON),
                      {QStringLiteral(TEILWERK_MEASURE_PDF), file});
        EXPECT_TRUE(measure.waitForFinished(60000));
        EXPECT_EQ(measure.exitCode(), 0) << measure.readAllStandardError().toStdString();
        const QJsonArray pages =
            QJsonDocument::fromJson(measure.readAllStandardOutput()).object()["pages"].toArray();
        page.pages = static_cast<int>(pages.size());
        if (pages.isEmpty())
            return page;
        const QJsonObject first = pages[0].toObject();
        page.width = first["width"].toDouble();
        page.height = first["height"].toDouble();
        page.paths = first["paths"].toArray();
        page.texts = first["texts"].toArray();
        return page;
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
    const MeasuredPage page = printAndMeasure();
    ASSERT_EQ(page.pages, 1);
    EXPECT_NEAR(page.width, 210, 0.5);
    EXPECT_NEAR(page.height, 297, 0.5);
    EXPECT_TRUE(page.allText().contains(QStringLiteral("Maßstab 1:1")))
        << page.allText().toStdString();
    const std::vector<Edge> checks = page.linesOfPen(0.3);
    ASSERT_EQ(checks.size(), 2u);
    for (const Edge& line : checks)
        EXPECT_NEAR(line.length(), 100, toleranceMm);
    EXPECT_NEAR(checks[0].degreesFromVertical(), 90, toleranceDegrees);
    EXPECT_NEAR(checks[1].degreesFromVertical(), 0, toleranceDegrees);
    // The halves' outer edges: the left half's at its left, the right half's against the fence.
    EXPECT_NEAR(longestUpright(page.edgesFilled({226, 186, 120})).length(), 30, toleranceMm);
    EXPECT_NEAR(longestUpright(page.edgesFilled({176, 206, 140})).length(), 30, toleranceMm);
    // The kerf's faces, 30 / cos 30° long at 30° to the vertical, the top away from the fence.
    std::vector<Edge> faces;
    for (const Edge& e : page.edgesFilled({70, 70, 70}))
        if (e.length() > 10)
            faces.push_back(e);
    ASSERT_EQ(faces.size(), 2u);
    for (const Edge& face : faces) {
        EXPECT_NEAR(face.length(), 30 / std::cos(30 * std::numbers::pi / 180), toleranceMm);
        EXPECT_NEAR(face.degreesFromVertical(), 30, toleranceDegrees);
        EXPECT_LT(face.upper().x(), face.lower().x()) << "nach links: the top leans left";
    }
}

TEST_F(PrintTest, AWideCutComesOutAtTheReducedScaleItStates) {
    enter("30", "60", "400");
    const MeasuredPage page = printAndMeasure();
    ASSERT_EQ(page.pages, 1);
    EXPECT_TRUE(page.allText().contains(QStringLiteral("Maßstab 1:5")))
        << page.allText().toStdString();
    EXPECT_NEAR(longestUpright(page.edgesFilled({226, 186, 120})).length(), 60 / 5.0, toleranceMm);
    for (const Edge& line : page.linesOfPen(0.3))
        EXPECT_NEAR(line.length(), 100, toleranceMm) << "the check lines stay 100 mm";
}
