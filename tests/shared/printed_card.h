// SPDX-License-Identifier: MIT
#pragma once

// A printed set-up card as a printer puts it on paper, read from the PDF's vectors and texts by
// measure_pdf.py (Debian's pdfminer), and the measures every window's print must meet: the worked
// example (30°, height 30, width 120, nach links) at 1:1, and a wide cut at its reduced scale.
// Each window's test prints the card its own way and hands the PDF here.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace teilwerk::test {

struct PaperPoint {
    double x = 0, y = 0; // millimetres from the page's top-left corner, y down
};

struct Edge {
    PaperPoint from, to;
    double length() const { return std::hypot(to.x - from.x, to.y - from.y); }
    double degreesFromVertical() const {
        return std::atan2(std::abs(to.x - from.x), std::abs(to.y - from.y)) * 180 /
               std::numbers::pi;
    }
    PaperPoint upper() const { return from.y < to.y ? from : to; }
    PaperPoint lower() const { return from.y < to.y ? to : from; }
};

struct PrintedPage {
    int pages = 0;
    double width = 0, height = 0;
    nlohmann::json paths = nlohmann::json::array(), texts = nlohmann::json::array();

    // The edges of the filled shapes of that colour.
    std::vector<Edge> edgesFilled(const std::vector<int>& rgb) const {
        std::vector<Edge> edges;
        for (const auto& path : paths) {
            if (!path.at("fill").get<bool>() || path.at("fillColor") != nlohmann::json(rgb))
                continue;
            const auto& points = path.at("points");
            for (std::size_t i = 0; i < points.size(); ++i) {
                const auto& a = points[i];
                const auto& b = points[(i + 1) % points.size()];
                const Edge edge{{a[0], a[1]}, {b[0], b[1]}};
                if (edge.length() > 1e-6)
                    edges.push_back(edge);
            }
        }
        return edges;
    }
    // Stroked straight lines of about that pen, in millimetres.
    std::vector<Edge> linesOfPen(double pen) const {
        std::vector<Edge> lines;
        for (const auto& path : paths) {
            const auto& points = path.at("points");
            if (path.at("stroke").get<bool>() && !path.at("fill").get<bool>() &&
                points.size() == 2 && std::abs(path.at("lineWidth").get<double>() - pen) < 0.02)
                lines.push_back({{points[0][0], points[0][1]}, {points[1][0], points[1][1]}});
        }
        return lines;
    }
    // Every line of text, its words one space apart, a line break after each.
    std::string allText() const {
        std::string all;
        for (const auto& text : texts) {
            std::string line;
            for (char c : text.at("text").get<std::string>()) {
                const bool space = c == ' ' || c == '\t' || c == '\n';
                if (space && (line.empty() || line.back() == ' '))
                    continue;
                line += space ? ' ' : c;
            }
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            all += line + '\n';
        }
        return all;
    }
};

// Reads a PDF file; a page count of 0 where it cannot. With TEILWERK_CARD_PDF_DIR set, a copy of
// the file goes there as NAME.pdf, for the README's pictures of the cards.
inline PrintedPage measurePdf(const std::string& file, const std::string& name) {
    if (const char* dir = std::getenv("TEILWERK_CARD_PDF_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(dir) / (name + ".pdf"),
                                   std::filesystem::copy_options::overwrite_existing);
    PrintedPage page;
    const std::string command =
        std::string(TEILWERK_PYTHON) + " '" + TEILWERK_MEASURE_PDF + "' '" + file + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return page;
    }
    std::string out;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    const auto json = nlohmann::json::parse(out, nullptr, false);
    if (json.is_discarded() || json.at("pages").empty())
        return page;
    const auto& first = json.at("pages")[0];
    page.pages = static_cast<int>(json.at("pages").size());
    page.width = first.at("width");
    page.height = first.at("height");
    page.paths = first.at("paths");
    page.texts = first.at("texts");
    return page;
}

// The longest edge among these that runs near the vertical.
inline Edge longestUpright(const std::vector<Edge>& edges) {
    Edge best;
    for (const Edge& e : edges)
        if (e.degreesFromVertical() < 1 && e.length() > best.length())
            best = e;
    return best;
}

inline constexpr double printToleranceMm = 0.3, printToleranceDegrees = 0.3;
// The fills the card paints the halves and the kerf with (teilwerk/form/help.h).
inline const std::vector<int> leftHalfFill{226, 186, 120}, rightHalfFill{176, 206, 140},
    kerfFill{70, 70, 70};

// The check lines: one across, one up, each 100 mm.
inline void expectCheckLines(const PrintedPage& page) {
    const std::vector<Edge> checks = page.linesOfPen(0.3);
    ASSERT_EQ(checks.size(), 2u);
    int across = 0, up = 0;
    for (const Edge& line : checks) {
        EXPECT_NEAR(line.length(), 100, printToleranceMm);
        across += std::abs(line.degreesFromVertical() - 90) < printToleranceDegrees;
        up += line.degreesFromVertical() < printToleranceDegrees;
    }
    EXPECT_EQ(across, 1);
    EXPECT_EQ(up, 1);
}

// 30°, height 30, width 120, nach links: on one A4 page at 1:1.
inline void expectWorkedExampleTrueToScale(const PrintedPage& page) {
    ASSERT_EQ(page.pages, 1);
    EXPECT_NEAR(page.width, 210, 0.5);
    EXPECT_NEAR(page.height, 297, 0.5);
    EXPECT_NE(page.allText().find("Maßstab 1:1\n"), std::string::npos) << page.allText();
    expectCheckLines(page);
    // The halves' outer edges: the left half's at its left, the right half's against the fence.
    EXPECT_NEAR(longestUpright(page.edgesFilled(leftHalfFill)).length(), 30, printToleranceMm);
    EXPECT_NEAR(longestUpright(page.edgesFilled(rightHalfFill)).length(), 30, printToleranceMm);
    // The kerf's faces, 30 / cos 30° long at 30° to the vertical, the top away from the fence.
    std::vector<Edge> faces;
    for (const Edge& e : page.edgesFilled(kerfFill))
        if (e.length() > 10)
            faces.push_back(e);
    ASSERT_EQ(faces.size(), 2u);
    for (const Edge& face : faces) {
        EXPECT_NEAR(face.length(), 30 / std::cos(30 * std::numbers::pi / 180), printToleranceMm);
        EXPECT_NEAR(face.degreesFromVertical(), 30, printToleranceDegrees);
        EXPECT_LT(face.upper().x, face.lower().x) << "nach links: the top leans left";
    }
}

// Height 60, width 400: "Maßstab 1:5", drawn so, the check lines still 100 mm.
inline void expectWideCutAtItsScale(const PrintedPage& page) {
    ASSERT_EQ(page.pages, 1);
    EXPECT_NE(page.allText().find("Maßstab 1:5\n"), std::string::npos) << page.allText();
    EXPECT_NEAR(longestUpright(page.edgesFilled(leftHalfFill)).length(), 60 / 5.0,
                printToleranceMm);
    expectCheckLines(page);
}

} // namespace teilwerk::test
