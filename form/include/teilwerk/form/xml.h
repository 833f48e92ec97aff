// SPDX-License-Identifier: MIT
#pragma once

// Just enough XML to read a Designer form: elements, attributes, character data, comments, the
// XML declaration and the five predefined entities plus numeric character references. No DTD,
// no namespaces, no CDATA, no processing instructions after the declaration.
//
//   <a x="1"><b>T&amp;C</b><!-- c --></a>  ->  a{x=1}[ b "T&C" ]

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace teilwerk::form {

class EXmlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text; // the character data directly inside, entities resolved, UTF-8
    std::vector<XmlElement> children;

    // The first child with that name, or nullptr.
    const XmlElement* child(std::string_view childName) const;
    // The attribute's value, or "" when it is missing.
    std::string_view attribute(std::string_view attributeName) const;
};

// Parses a whole document (UTF-8) into its root element. Throws EXmlError naming the byte offset
// for anything that is not well-formed within the subset above.
XmlElement parseXml(std::string_view document);

} // namespace teilwerk::form
