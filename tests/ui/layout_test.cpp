// SPDX-License-Identifier: MIT
// The window's layout with the installed fonts, its settings, and the scaling rule.
#include "window_fixture.h"

#include "scaling.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPalette>
#include <QStringList>

namespace {

// Overlaps and clipped texts, found from the widgets themselves.
QStringList visibleFaults(const QWidget* form) {
    // Each fault is one readable line, so a test can expect an empty list and print the joined
    // list when it is not.
    QStringList faults;
    // geometry() is in the parent's coordinates, so only siblings can be compared directly. The
    // two direction items are children of the group, not of the form, and are therefore checked
    // separately further down, against the group's own rect.
    const QList<QWidget*> children = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < children.size(); ++i) {
        const QWidget* a = children[i];
        if (!form->rect().contains(a->geometry()))
            faults << a->objectName() + " outside the window";
        // Starting at i + 1 compares each pair once and never a widget with itself.
        for (int j = i + 1; j < children.size(); ++j)
            if (a->geometry().intersects(children[j]->geometry()))
                faults << a->objectName() + " overlaps " + children[j]->objectName();
        // Of the direct children only labels have their text measured, on one line in the label's
        // own font, since a heading may be bold and so wider than the rest.
        if (auto* label = qobject_cast<const QLabel*>(a)) {
            const QFontMetrics fm(label->font());
            if (fm.horizontalAdvance(label->text()) > label->width() ||
                fm.height() > label->height())
                faults << a->objectName() + " clips " + label->text();
        }
    }
    // The form must hold the group and both direction items under these names; their pointers are
    // used without a null check.
    auto* group = form->findChild<QGroupBox*>("rgRichtung");
    const QFontMetrics fm(group->font());
    // The title is drawn from about 8 px into the frame.
    if (8 + fm.horizontalAdvance(group->title()) > group->width())
        faults << "rgRichtung clips its title";
    const auto* links = form->findChild<QRadioButton*>("rbLinks");
    const auto* rechts = form->findChild<QRadioButton*>("rbRechts");
    if (links->geometry().intersects(rechts->geometry()))
        faults << "the direction items overlap";
    for (const QRadioButton* rb : {links, rechts}) {
        if (!group->rect().contains(rb->geometry()))
            faults << rb->objectName() + " outside its group";
        // A radio button's size hint covers its indicator and spacing as well as the text, so
        // measuring the caption alone would miss clipping.
        if (rb->sizeHint().width() > rb->width() || rb->sizeHint().height() > rb->height())
            faults << rb->objectName() + " clips " + rb->text();
        // y() counts from the top of the group, where the title takes one text height. With a
        // height of 16, an item at y = 17 just clears it.
        if (rb->y() < fm.height())
            faults << rb->objectName() + " under the group title";
    }
    return faults;
}

} // namespace

// QFontInfo names the font Qt really resolved, while QFont only repeats the one asked for; a
// missing Tahoma would show up only through the former.
TEST_F(WindowTest, UsesTheInstalledTahomaAt13Pixels) {
    EXPECT_EQ(QFontInfo(window->font()).family(), "Tahoma");
    EXPECT_EQ(window->font().pixelSize(), 13);
    // This 16 is the text height of the unscaled design, the value the scaling test passes to
    // return to it.
    EXPECT_EQ(teilwerk::ui::textHeightOf(window->font()), 16);
    // The layout file states the same base for the Windows front end.
    EXPECT_EQ(window->property("designTextHeight").toInt(), window->layoutData().designTextHeight);
    const QFont heading = find<QLabel>("Label7")->font();
    EXPECT_TRUE(heading.bold());
    EXPECT_EQ(QFontInfo(heading).family(), "Tahoma");
    EXPECT_EQ(heading.pixelSize(), 13);
    for (const char* plain : {"Label1", "edDicke", "rbLinks", "rgRichtung"})
        EXPECT_FALSE(find<QWidget>(plain)->font().bold()) << plain;
}

TEST_F(WindowTest, PlacesEveryControlAsDesigned) {
    struct Case {
        const char* name;
        QRect rect;
    };
    // Edits are 24 px tall at this font; the direction items sit inside their group.
    const Case controls[] = {
        {"rgRichtung", {16, 48, 105, 64}},  {"rbLinks", {8, 17, 95, 21}},
        {"rbRechts", {8, 38, 95, 21}},      {"edDicke", {290, 45, 49, 24}},
        {"edHoehe", {160, 133, 53, 24}},    {"edBreite", {160, 168, 53, 24}},
        {"edAnschlag", {160, 207, 53, 24}}, {"edWinkel", {229, 70, 55, 24}},
        {"edSchnitt", {290, 93, 49, 24}},
    };
    for (const Case& c : controls)
        EXPECT_EQ(find<QWidget>(c.name)->geometry(), c.rect) << c.name;

    // Labels are as wide as their caption; with this Tahoma within 2 px of the design widths.
    const Case labels[] = {
        {"Label1", {160, 48, 124, 16}}, {"Label2", {160, 73, 63, 16}},
        {"Label3", {29, 136, 70, 16}},  {"Label4", {29, 171, 74, 16}},
        {"Label5", {29, 210, 92, 16}},  {"Label6", {160, 96, 113, 16}},
        {"Label7", {16, 16, 203, 16}},
    };
    for (const Case& c : labels) {
        SCOPED_TRACE(c.name);
        const QRect r = find<QWidget>(c.name)->geometry();
        EXPECT_EQ(r.topLeft(), c.rect.topLeft());
        EXPECT_EQ(r.height(), 16);
        EXPECT_NEAR(r.width(), c.rect.width(), 2);
    }
    EXPECT_EQ(window->size(), QSize(354, 242));
    EXPECT_TRUE(visibleFaults(window.get()).isEmpty())
        << visibleFaults(window.get()).join("; ").toStdString();
}

TEST_F(WindowTest, HasTheDesignedTextsOrderAndSettings) {
    QStringList created;
    // children() lists direct children in creation order, which Qt's default Tab order also
    // follows. The direction items are absent because they belong to the group.
    for (QObject* child : window->children())
        if (child->isWidgetType())
            created << child->objectName();
    EXPECT_EQ(created, QStringList({"Label1", "Label2", "Label3", "Label4", "Label5", "Label6",
                                    "Label7", "rgRichtung", "edDicke", "edHoehe", "edBreite",
                                    "edAnschlag", "edWinkel", "edSchnitt"}));
    const std::pair<const char*, QString> captions[] = {
        {"Label1", "Sägeblattdicke [mm]:"},
        {"Label2", "Winkel [°]:"},
        {"Label3", "Höhe [mm]:"},
        {"Label4", "Breite [mm]:"},
        {"Label5", "Ânschlag [mm]:"},
        {"Label6", "Schnittbreite [mm]:"},
        {"Label7", "Werkstücke symmetrisch teilen"},
    };
    for (const auto& [name, text] : captions)
        EXPECT_EQ(find<QLabel>(name)->text(), text) << name;
    EXPECT_EQ(find<QGroupBox>("rgRichtung")->title(), "Schrägstellung");
    EXPECT_EQ(item("rbLinks")->text(), "nach links");
    EXPECT_EQ(item("rbRechts")->text(), "nach rechts");

    EXPECT_EQ(window->windowTitle(), "Teilwerk");
    // Equal minimum and maximum sizes keep the user from resizing the window, which fits the
    // missing maximize button.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));

    for (const char* name : {"edSchnitt", "edAnschlag"}) {
        SCOPED_TRACE(name);
        const QLineEdit* result = edit(name);
        EXPECT_FALSE(result->isEnabled());
        // A disabled field is painted from the palette's Disabled group, so that is the group to
        // read.
        EXPECT_EQ(result->palette().color(QPalette::Disabled, QPalette::Base),
                  QColor(192, 192, 192));
        // Greyed, yet readable on the silver: the style's own disabled grey nearly vanishes there.
        const QColor text = result->palette().color(QPalette::Disabled, QPalette::Text);
        // The silver has lightness 192, so the two checks together allow a text lightness from 61
        // to 131: dark enough to read, light enough to look greyed.
        EXPECT_GT(QColor(192, 192, 192).lightness() - text.lightness(), 60);
        EXPECT_GT(text.lightness(), 60);
    }
    for (const char* name : {"edDicke", "edHoehe", "edBreite", "edWinkel"})
        EXPECT_TRUE(edit(name)->isEnabled()) << name;
}

TEST_F(WindowTest, ATextHeightOf20ScalesTheWindowAsTheWorkedExample) {
    // The factor is 20 / 16 = 1.25, with halves rounded up: 354 becomes 442.5, then 443, and the
    // left edge 290 becomes 362.5, then 363.
    teilwerk::ui::layOut(window.get(), window->layoutData(), 20);
    EXPECT_EQ(window->size(), QSize(443, 303));
    const QRect dicke = edit("edDicke")->geometry();
    EXPECT_EQ(dicke.topLeft(), QPoint(363, 56));
    EXPECT_EQ(dicke.width(), 61);
    EXPECT_EQ(dicke.height(), 24); // follows the unchanged font, not the scale
    EXPECT_EQ(find<QWidget>("rgRichtung")->geometry(), QRect(20, 60, 131, 80));
    EXPECT_EQ(item("rbRechts")->geometry(), QRect(10, 48, 119, 26));
    EXPECT_TRUE(visibleFaults(window.get()).isEmpty());

    // A second call must not scale on top of the first: at 16 the factor is 1, and the design
    // sizes have to come back exactly.
    teilwerk::ui::layOut(window.get(), window->layoutData(), 16); // back to the design
    EXPECT_EQ(window->size(), QSize(354, 242));
    EXPECT_EQ(edit("edDicke")->geometry(), QRect(290, 45, 49, 24));
}

TEST_F(WindowTest, AWiderFallbackFontMakesTheLayoutGrowUntilNothingOverlaps) {
    QFont fallback("DejaVu Sans");
    fallback.setPixelSize(13);
    window->setFont(fallback);
    // Qt silently substitutes a font that is not installed, so the test stops here unless the
    // fallback is really in use.
    ASSERT_EQ(QFontInfo(window->font()).family(), "DejaVu Sans");
    // Laid out at its own text height, the wider font must produce faults; otherwise the growth
    // checked below would prove nothing.
    teilwerk::ui::layOut(window.get(), window->layoutData(), teilwerk::ui::textHeightOf(fallback));
    ASSERT_FALSE(visibleFaults(window.get()).isEmpty()) << "the design layout should not fit";

    // The returned text height is the one the layout ended up with, so a value above 16 and a
    // width above 354 both show that it grew beyond the design.
    const int h = teilwerk::ui::layOutToFit(window.get(), window->layoutData(),
                                            teilwerk::ui::textHeightOf(fallback));
    EXPECT_GT(h, 16);
    EXPECT_GT(window->width(), 354);
    EXPECT_TRUE(visibleFaults(window.get()).isEmpty())
        << visibleFaults(window.get()).join("; ").toStdString();
}
