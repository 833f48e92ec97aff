// SPDX-License-Identifier: MIT
#include <teilwerk/form/xml.h>
#include <teilwerk/utf8.h>

#include <cstdint>

namespace teilwerk::form {

// Looks at direct children only and returns the first match. The pointer refers to an element held
// in this one's own list, so it must not outlive that list or a change to it; null means no child
// has the name.
const XmlElement* XmlElement::child(std::string_view childName) const {
    for (const XmlElement& c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

// An absent attribute and one with an empty value both come back as an empty view. If a key is
// repeated, the first one wins, as the parser appends attributes in document order.
std::string_view XmlElement::attribute(std::string_view attributeName) const {
    for (const auto& [key, value] : attributes)
        if (key == attributeName)
            return value;
    return {};
}

namespace {

// Recursive descent over a single cursor, m_pos, which each method leaves just behind what it
// consumed. The first error throws out of the whole parse, so a caller gets a complete tree or
// none.
class Parser {
  public:
    explicit Parser(std::string_view doc) : m_doc(doc) {}

    XmlElement document() {
        // A UTF-8 byte order mark is stepped over, but still counts in the byte positions of error
        // messages.
        if (m_doc.substr(0, 3) == "\xEF\xBB\xBF")
            m_pos = 3;
        skipMisc();
        if (m_doc.substr(m_pos, 5) == "<?xml") {
            skipPast("?>");
            skipMisc();
        }
        XmlElement root = element();
        skipMisc();
        if (m_pos != m_doc.size())
            fail("content after the root element");
        return root;
    }

  private:
    [[noreturn]] void fail(const char* what) const {
        throw EXmlError("XML: " + std::string(what) + " at byte " + std::to_string(m_pos));
    }

    bool atEnd() const { return m_pos >= m_doc.size(); }
    // Gives NUL at the end, so callers can compare without a bounds check. A NUL byte in the
    // document looks the same, which is why loops that take any character also ask atEnd().
    char peek() const { return atEnd() ? '\0' : m_doc[m_pos]; }
    bool startsWith(std::string_view s) const { return m_doc.substr(m_pos, s.size()) == s; }

    void expect(char c) {
        if (peek() != c)
            fail("unexpected character");
        ++m_pos;
    }

    void skipPast(std::string_view end) {
        const std::size_t at = m_doc.find(end, m_pos);
        if (at == std::string_view::npos)
            fail("unterminated construct");
        m_pos = at + end.size();
    }

    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n'))
            ++m_pos;
    }

    // Blanks and comments between elements.
    void skipMisc() {
        for (;;) {
            skipSpace();
            if (!startsWith("<!--"))
                return;
            skipPast("-->");
        }
    }

    // Defined by exclusion, so the bytes of multi-byte UTF-8 characters pass. Excluding NUL is
    // what stops name() at the end of the document.
    static bool isNameChar(char c) {
        return c != '\0' && c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '=' &&
               c != '>' && c != '/' && c != '<' && c != '"' && c != '\'';
    }

    std::string name() {
        const std::size_t start = m_pos;
        while (isNameChar(peek()))
            ++m_pos;
        if (m_pos == start)
            fail("name expected");
        return std::string(m_doc.substr(start, m_pos - start));
    }

    // At '&': appends the character that the reference stands for.
    void reference(std::string& out) {
        ++m_pos;
        const std::size_t semicolon = m_doc.find(';', m_pos);
        if (semicolon == std::string_view::npos)
            fail("unterminated entity");
        const std::string_view ref = m_doc.substr(m_pos, semicolon - m_pos);
        // Moved before the reference is decoded, so errors below report the byte after the
        // semicolon.
        m_pos = semicolon + 1;
        if (ref == "amp")
            out += '&';
        else if (ref == "lt")
            out += '<';
        else if (ref == "gt")
            out += '>';
        else if (ref == "quot")
            out += '"';
        else if (ref == "apos")
            out += '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            std::uint32_t cp = 0;
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            // Six digits give at most 0xFFFFFF, so cp cannot overflow below.
            if (digits.empty() || digits.size() > 6)
                fail("bad character reference");
            for (char c : digits) {
                int d = -1;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                if (d < 0)
                    fail("bad character reference");
                // For "#x41" the digits 4 and 1 give 4 * 16 + 1 = 65, the letter A.
                cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
            }
            // NUL, surrogates and values above 0x10FFFF are not characters that UTF-8 text may
            // carry here.
            if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                fail("bad character reference");
            appendUtf8(out, static_cast<char32_t>(cp));
        } else {
            fail("unknown entity");
        }
    }

    std::string attributeValue() {
        const char quote = peek();
        if (quote != '"' && quote != '\'')
            fail("quoted attribute value expected");
        ++m_pos;
        std::string value;
        // The other kind of quote is ordinary content: "it's" ends only at the second double
        // quote.
        while (peek() != quote) {
            if (atEnd() || peek() == '<')
                fail("unterminated attribute value");
            if (peek() == '&')
                reference(value);
            else
                value += m_doc[m_pos++];
        }
        ++m_pos;
        return value;
    }

    XmlElement element() {
        // Bounds the recursion, and with it the stack: the root counts as 1 and a 65th open level
        // fails. Both returns below count down again, so siblings do not add up.
        if (++m_depth > 64)
            fail("elements nested too deeply");
        expect('<');
        XmlElement e;
        e.name = name();
        for (;;) {
            skipSpace();
            if (startsWith("/>")) {
                m_pos += 2;
                --m_depth;
                return e;
            }
            if (peek() == '>') {
                ++m_pos;
                break;
            }
            std::string key = name();
            skipSpace();
            expect('=');
            skipSpace();
            e.attributes.emplace_back(std::move(key), attributeValue());
        }
        for (;;) {
            if (atEnd())
                fail("unterminated element");
            // Has to come before the test for a plain '<', which would otherwise take the end tag
            // for a child.
            if (startsWith("</")) {
                m_pos += 2;
                if (name() != e.name)
                    fail("mismatched end tag");
                skipSpace();
                expect('>');
                --m_depth;
                return e;
            }
            if (startsWith("<!--"))
                skipPast("-->");
            else if (peek() == '<')
                e.children.push_back(element());
            else if (peek() == '&')
                reference(e.text);
            else
                e.text += m_doc[m_pos++];
        }
    }

    // Not owned: the document's bytes must stay alive while the parser runs.
    std::string_view m_doc;
    // Never passes m_doc.size(); beyond it, substr() would throw std::out_of_range instead of
    // EXmlError.
    std::size_t m_pos = 0;
    int m_depth = 0;
};

} // namespace

XmlElement parseXml(std::string_view document) {
    return Parser(document).document();
}

} // namespace teilwerk::form
