// SPDX-License-Identifier: MIT
// The layout file reader and the placement arithmetic on arbitrary input. A document is either
// rejected with EXmlError or std::runtime_error, or read into a layout that places without
// overflow at every text height the fitting search may try.
#include <teilwerk/form/layout.h>
#include <teilwerk/form/xml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

using namespace teilwerk::form;

namespace {

// Captions as wide as their text at 7 pixels a character, a line 16 high: wide enough that most
// layouts need the fitting search to grow them.
FormSize measure(const FormControl& c, int) {
    const int width = static_cast<int>(c.text.size() > 10000 ? 10000 : c.text.size()) * 7;
    switch (c.kind) {
    case FormControl::Kind::Edit:
        return {0, 16};
    case FormControl::Kind::Group:
        return {8 + width, 16};
    case FormControl::Kind::RadioItem:
        return {20 + width, 16};
    case FormControl::Kind::Label:
        break;
    }
    return {width, 16};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view document(reinterpret_cast<const char*>(data), size);
    FormLayout layout;
    try {
        layout = parseForm(document);
    } catch (const EXmlError&) {
        return 0;
    } catch (const std::runtime_error&) {
        return 0;
    }
    const Placement placed = placeFormToFit(layout, layout.designTextHeight, measure);
    // Every control the form names is placed, and every tab stop names one of them.
    for (const FormControl& c : layout.controls)
        (void)placed.rectOf(c.name);
    for (const std::string& name : layout.tabOrder)
        if (!layout.find(name))
            std::abort();
    return 0;
}
