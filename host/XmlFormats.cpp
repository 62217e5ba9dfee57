/*
 * Turns the text of a translation file into a TBilingualFile of rendered source and target pairs.
 * ReadXmlFile converts a declared 8-bit encoding to UTF-8, rejects malformed input, parses the
 * document and picks a reader by the root element. The readers walk the tree with ForEachElement,
 * record target languages and hand source and target nodes to TReaderContext, which renders them
 * through TInlineRenderer and either stores the pair or counts it as skipped. Line numbers in
 * errors and segments come from one TLineIndex, so it must be built over the very text that is
 * parsed.
 */
#include "XmlFormats.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstring>
#include <optional>

#include "TextInput.h"
#include "platform/Charset.h"

namespace Lintor::Host {

namespace {

// Deeper nesting than this is no translation file but a way to exhaust the stack.
constexpr int MaxInlineDepth = 256;

std::string_view LocalName(const pugi::xml_node& node) {
    std::string_view name = node.name();
    auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view PrimarySubtag(std::string_view language) {
    return language.substr(0, language.find_first_of("-_"));
}

// Looks at direct children only, so a target nested deeper is not taken for the unit's own. When
// nothing matches it returns a null node, on which pugixml calls answer with empty values; ReadTmx
// relies on that for a missing header.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view localName) {
    for (auto child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && LocalName(child) == localName) {
            return child;
        }
    }
    return {};
}

// An attribute by its local name, so that "xml:lang" and "lang" both answer to "lang".
const char* Attribute(const pugi::xml_node& node, std::string_view localName) {
    for (auto attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        std::string_view name = attribute.name();
        auto colon = name.find(':');
        if ((colon == std::string_view::npos ? name : name.substr(colon + 1)) == localName) {
            return attribute.value();
        }
    }
    return nullptr;
}

// Encodes one code point in one to four bytes and checks nothing: RenderElement has already ruled
// out surrogates and values above 0x10FFFF. For U+00E4 the second branch gives 0xC0 | 3 and 0x80 |
// 0x24, the bytes C3 A4.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The inline code's identifier, reduced to characters that keep the rendered tag a tag.
std::string TagId(const pugi::xml_node& element) {
    const char* raw = element.attribute("id").value();
    if (!*raw) {
        raw = element.attribute("i").value();
    }
    if (!*raw) {
        raw = element.attribute("x").value();
    }
    std::string id;
    // The limit of 32 counts kept characters, not those read: "{1}" becomes "1". An id with
    // nothing left comes back empty, and RenderElement then writes no id attribute.
    for (const char* p = raw; *p && id.size() < 32; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':') {
            id += static_cast<char>(c);
        }
    }
    return id;
}

// Elements whose content is native code of the original format, never text to check.
bool HoldsNativeCode(std::string_view name) {
    return name == "ph" || name == "bpt" || name == "ept" || name == "it" || name == "ut";
}

// Whitespace counts as content too, because ReadXmlFile has the parser keep whitespace-only text.
bool HasContent(const pugi::xml_node& element) {
    for (auto child = element.first_child(); child; child = child.next_sibling()) {
        auto type = child.type();
        if (type == pugi::node_element || type == pugi::node_pcdata || type == pugi::node_cdata) {
            return true;
        }
    }
    return false;
}

// Flattens a node tree into one string by mutual recursion: RenderChildren copies text and passes
// elements to RenderElement, which writes the tag and calls RenderChildren for what lies inside.
// The path and line index are held by reference and have to outlive the renderer.
class TInlineRenderer {
public:
    TInlineRenderer(const std::string& path, const TLineIndex& lines) : Path(path), Lines(lines) {}

    // The text of a source, target or seg element with every inline code as a tag.
    void Render(const pugi::xml_node& container, std::string& text) {
        text.clear();
        RenderChildren(container, text, 0);
    }

private:
    void RenderChildren(const pugi::xml_node& node, std::string& out, int depth) {
        // The container's children are at depth 0 and each nested element adds one. The exception
        // ends the reading of the whole file, not just of this segment.
        if (depth > MaxInlineDepth) {
            throw TReadError(Path, Lines.LineOf(node.offset_debug()),
                             "inline codes nested too deeply");
        }
        for (auto child = node.first_child(); child; child = child.next_sibling()) {
            switch (child.type()) {
            case pugi::node_pcdata:
            case pugi::node_cdata:
                out += child.value();
                break;
            case pugi::node_element:
                RenderElement(child, out, depth);
                break;
            default:
                break;
            }
        }
    }

    void RenderElement(const pugi::xml_node& element, std::string& out, int depth) {
        std::string name(LocalName(element));
        if (name == "cp") {
            // XLIFF 2.0 writes characters that XML cannot hold as <cp hex="..."/>.
            const char* hex = element.attribute("hex").value();
            char* end = nullptr;
            unsigned long code = std::strtoul(hex, &end, 16);
            // The whole attribute must be a hex number: "001B" gives 0x1B, while "1Bz" leaves end
            // on the z and is dropped. Zero, surrogates and values past 0x10FFFF are dropped as
            // well; an overflow yields ULONG_MAX, which fails the same range test.
            if (*hex && end && !*end && code > 0 && code <= 0x10FFFF &&
                !(code >= 0xD800 && code <= 0xDFFF)) {
                AppendUtf8(out, static_cast<char32_t>(code));
            }
            return;
        }
        std::string id = TagId(element);
        // XML allows name characters that would stop the tag from reading as a tag.
        std::string safeName;
        for (char c : name) {
            unsigned char u = static_cast<unsigned char>(c);
            if (std::isalnum(u) || c == '-' || c == '_' || c == '.') {
                safeName += c;
            }
        }
        // A tag name has to start with a letter: "_a" becomes "x_a", and a name with no usable
        // character left becomes just "x".
        if (safeName.empty() || !std::isalpha(static_cast<unsigned char>(safeName[0]))) {
            safeName = "x" + safeName;
        }
        name = safeName;
        std::string open = "<" + name;
        if (!id.empty()) {
            open += " id=\"" + id + "\"";
        }
        // A ph with id 1 holding "%s" comes out as an empty ph tag with that id, its content left
        // out, while a g around "Haus" keeps the word between its tags and so in the text.
        if (HoldsNativeCode(name) || !HasContent(element)) {
            out += open + "/>";
            return;
        }
        out += open + ">";
        RenderChildren(element, out, depth + 1);
        out += "</" + name + ">";
    }

    const std::string& Path;
    const TLineIndex& Lines;
};

// Null and empty names are ignored, so callers can pass an attribute's value unchecked. Of names
// that differ only in case the first spelling is kept: "de-DE" followed by "de-de" adds one entry.
void AddLanguage(TBilingualFile& file, const char* language) {
    if (!language || !*language) {
        return;
    }
    for (const auto& known : file.TargetLanguages) {
        if (EqualsIgnoreCase(known, language)) {
            return;
        }
    }
    file.TargetLanguages.emplace_back(language);
}

// Blanks, line breaks and no-break spaces (UTF-8).
bool IsBlank(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The no-break space is the two bytes C2 A0, so the index moves past the second one here.
        // Empty text counts as blank because the loop never runs.
        if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
            ++i;
        } else if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            return false;
        }
    }
    return true;
}

// What the three readers share during one call of ReadXmlFile. It owns only the renderer and the
// two buffers; File and Lines belong to the caller.
struct TReaderContext {
    TBilingualFile& File;
    const TLineIndex& Lines;
    TInlineRenderer Renderer;
    // Rendered texts, in buffers that serve segment after segment.
    std::string Source{};
    std::string Target{};

    void AddSegment(std::string_view unitId, const pugi::xml_node& source,
                    const pugi::xml_node& target, bool unfinished = false) {
        // A missing target element and one that renders blank are both counted as skipped, not
        // stored. A target holding nothing but an inline code is stored, since its tag is not
        // blank.
        if (!target) {
            ++File.Skipped;
            return;
        }
        Renderer.Render(target, Target);
        if (IsBlank(Target)) {
            ++File.Skipped;
            return;
        }
        // The buffer still holds the previous segment's source, so it has to be emptied even when
        // this unit has no source element.
        Source.clear();
        if (source) {
            Renderer.Render(source, Source);
        }
        File.AddSegment(unitId, Lines.LineOf(static_cast<std::size_t>(target.offset_debug())),
                        Source, Target)
            .Unfinished = unfinished;
    }
};

// Visits the elements below root in document order; visit returns whether to descend.
template <typename TVisit> void ForEachElement(const pugi::xml_node& root, TVisit visit) {
    // Moves by child, sibling and parent links in place of recursion, so the nesting depth of the
    // file costs no stack here.
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        bool descend = node.type() == pugi::node_element && visit(node);
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until a node with a next sibling is found. Reaching root means that the walk is
        // over; the check after the loop then stops it before it could go on to root's own
        // siblings.
        while (node != root && !node.next_sibling()) {
            node = node.parent();
        }
        if (node == root) {
            break;
        }
        node = node.next_sibling();
    }
}

// translate="no": the unit, or every unit of the group or file, stays as its source has it.
// The nearest translate attribute tells, the unit's own or an enclosing one's: a unit may say
// yes inside a group or file that says no.
bool IsUntranslatable(const pugi::xml_node& unit) {
    // A unit with "yes" in a group with "no" returns false at the first step. With no translate
    // attribute up to the top of the document, the unit counts as translatable.
    for (auto node = unit; node; node = node.parent()) {
        if (auto translate = node.attribute("translate")) {
            return std::string_view(translate.value()) == "no";
        }
    }
    return false;
}

// Descends through file, group and other elements but never into a trans-unit, so alternative
// translations nested there are not read as segments. Untranslatable units return before
// AddSegment and are not counted as skipped either.
void ReadXliff12(TReaderContext& context, const pugi::xml_node& root) {
    ForEachElement(root, [&](const pugi::xml_node& element) {
        auto name = LocalName(element);
        if (name == "file") {
            AddLanguage(context.File, element.attribute("target-language").value());
            return true;
        }
        if (name == "trans-unit") {
            if (IsUntranslatable(element)) {
                return false;
            }
            auto target = Child(element, "target");
            if (target) {
                AddLanguage(context.File, Attribute(target, "lang"));
            }
            std::string_view state = target.attribute("state").value();
            context.AddSegment(element.attribute("id").value(), Child(element, "source"), target,
                               state == "needs-translation" || state == "new");
            return false;
        }
        return true;
    });
}

// Here the target language stands on the root, and a unit may hold several segment elements, each
// passed on separately. Other children of a unit are passed over.
void ReadXliff20(TReaderContext& context, const pugi::xml_node& root) {
    AddLanguage(context.File, root.attribute("trgLang").value());
    ForEachElement(root, [&](const pugi::xml_node& element) {
        if (LocalName(element) != "unit") {
            return true;
        }
        if (IsUntranslatable(element)) {
            return false;
        }
        std::string unitId = element.attribute("id").value();
        // Segments are counted first because the identifier depends on the total: a lone segment
        // keeps the unit's id "u1", while in a unit of two the second becomes "u1/s2" with its own
        // id "s2", or "u1/2" without one.
        int segmentCount = 0;
        for (auto child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element && LocalName(child) == "segment") {
                ++segmentCount;
            }
        }
        int index = 0;
        for (auto child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element || LocalName(child) != "segment") {
                continue;
            }
            ++index;
            std::string id = unitId;
            if (segmentCount > 1) {
                std::string segmentId = child.attribute("id").value();
                id += '/';
                id += segmentId.empty() ? std::to_string(index) : segmentId;
            }
            auto target = Child(child, "target");
            if (target) {
                AddLanguage(context.File, Attribute(target, "lang"));
            }
            context.AddSegment(id, Child(child, "source"), target,
                               std::string_view(child.attribute("state").value()) == "initial");
        }
        return false;
    });
}

// Regions are ignored in the second test, so "en-GB" matches "en-US", but "de" does not match
// "den", as the primary subtags are compared whole.
bool LanguageMatches(std::string_view language, std::string_view wanted) {
    return EqualsIgnoreCase(language, wanted) ||
           EqualsIgnoreCase(PrimarySubtag(language), PrimarySubtag(wanted));
}

void ReadTmx(TReaderContext& context, const pugi::xml_node& root) {
    std::string sourceLanguage = Child(root, "header").attribute("srclang").value();
    ForEachElement(root, [&](const pugi::xml_node& element) {
        if (LocalName(element) != "tu") {
            return true;
        }
        std::vector<std::pair<std::string, pugi::xml_node>> variants;
        for (auto child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element && LocalName(child) == "tuv") {
                const char* language = Attribute(child, "lang");
                variants.emplace_back(language ? language : "", child);
            }
        }
        // The source search goes from strict to loose: the exact language, then one with the same
        // primary subtag, then the first variant. With srclang "en-US" and variants "de-DE" and
        // "en-GB", the second pass picks index 1, and the target search then takes index 0.
        std::optional<std::size_t> source;
        for (std::size_t i = 0; i < variants.size() && !source; ++i) {
            if (EqualsIgnoreCase(variants[i].first, sourceLanguage)) {
                source = i;
            }
        }
        for (std::size_t i = 0; i < variants.size() && !source; ++i) {
            if (LanguageMatches(variants[i].first, sourceLanguage)) {
                source = i;
            }
        }
        if (!source && !variants.empty()) {
            source = 0;
        }
        // The German variant when there is one, else the first other one.
        std::optional<std::size_t> target;
        for (std::size_t i = 0; i < variants.size() && !target; ++i) {
            if (i != source && IsGermanLanguage(variants[i].first)) {
                target = i;
            }
        }
        for (std::size_t i = 0; i < variants.size() && !target; ++i) {
            if (i != source) {
                target = i;
            }
        }
        pugi::xml_node sourceSeg =
            source ? Child(variants[*source].second, "seg") : pugi::xml_node();
        pugi::xml_node targetSeg;
        if (target) {
            AddLanguage(context.File, variants[*target].first.c_str());
            targetSeg = Child(variants[*target].second, "seg");
        }
        // A tu with a single variant has a source but no target; the null targetSeg makes
        // AddSegment count it as skipped.
        context.AddSegment(element.attribute("tuid").value(), sourceSeg, targetSeg);
        return false;
    });
}

// The encoding named in the XML declaration, if any.
std::string DeclaredEncoding(std::string_view text) {
    if (text.substr(0, 5) != "<?xml") {
        return {};
    }
    auto end = text.find("?>");
    // The search is kept to the declaration so that the word "encoding" further down in the file
    // is not taken for it.
    auto declaration = text.substr(0, end);
    auto at = declaration.find("encoding");
    if (at == std::string_view::npos) {
        return {};
    }
    auto quote = declaration.find_first_of("\"'", at);
    if (quote == std::string_view::npos) {
        return {};
    }
    auto close = declaration.find(declaration[quote], quote + 1);
    if (close == std::string_view::npos) {
        return {};
    }
    return std::string(declaration.substr(quote + 1, close - quote - 1));
}

} // namespace

TBilingualFile ReadXmlFile(const std::string& path, std::string_view text) {
    std::string converted;
    std::string encoding = DeclaredEncoding(text);
    // These names need no conversion: ASCII is a subset of UTF-8, and a file declared as UTF-16
    // arrives here already decoded, as the header requires. Converting such text again would
    // garble it.
    if (!encoding.empty() && !EqualsIgnoreCase(encoding, "utf-8") &&
        !EqualsIgnoreCase(encoding, "utf8") && !EqualsIgnoreCase(encoding, "utf-16") &&
        !EqualsIgnoreCase(encoding, "us-ascii") && !EqualsIgnoreCase(encoding, "ascii")) {
        Platform::TCharsetConverter converter(encoding.c_str());
        if (!converter.IsValid()) {
            throw TReadError(path, 1, "unknown encoding \"" + encoding + "\"");
        }
        converted = Platform::Utf16ToUtf8(converter.ToUtf16(text));
        // From here text refers to converted, which must therefore live until parsing is over.
        // Lines and offsets count in the converted text, not in the bytes passed in.
        text = converted;
    }

    TLineIndex lines(text);
    // The parser takes any byte; bytes of another encoding became substitutes, and the words
    // around them were reported cut apart.
    if (converted.empty()) {
        if (auto bad = FirstMalformedUtf8(text); bad != std::string_view::npos) {
            throw TReadError(path, lines.LineOf(bad),
                             "malformed XML: not valid UTF-8 (a file in another encoding names "
                             "it in its XML declaration)");
        }
    }
    // The parser would stop at it and report a mismatch somewhere after.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        throw TReadError(path, lines.LineOf(nul),
                         "malformed XML: a NUL byte, which XML does not allow");
    }
    pugi::xml_document document;
    // The encoding is fixed to UTF-8 because the declaration may still name the one converted from
    // above. parse_ws_pcdata keeps text nodes made of blanks only; without it the space between
    // two adjacent inline codes would vanish and their words would run together.
    auto parsed = document.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!parsed) {
        throw TReadError(path, lines.LineOf(static_cast<std::size_t>(parsed.offset)),
                         std::string("malformed XML: ") + parsed.description());
    }
    auto root = document.document_element();
    auto rootName = LocalName(root);

    TBilingualFile file;
    file.Path = path;
    file.Texts.reserve(text.size());
    TReaderContext context{file, lines, TInlineRenderer(path, lines)};
    if (rootName == "xliff") {
        std::string_view version = root.attribute("version").value();
        std::string_view space = root.attribute("xmlns").value();
        // A version such as "2.0" or "2.1" decides at once; otherwise the namespace can still
        // tell. All else, a missing version included, is read as 1.2.
        bool v2 = version.substr(0, 1) == "2" ||
                  space.find(":xliff:document:2") != std::string_view::npos;
        file.Format = v2 ? TFileFormat::Xliff20 : TFileFormat::Xliff12;
        if (v2) {
            ReadXliff20(context, root);
        } else {
            ReadXliff12(context, root);
        }
    } else if (rootName == "tmx") {
        file.Format = TFileFormat::Tmx;
        ReadTmx(context, root);
    } else {
        throw TReadError(path, lines.LineOf(static_cast<std::size_t>(root.offset_debug())),
                         "unknown format: an XML file with the root element <" +
                             std::string(root.name()) + ">, neither XLIFF nor TMX");
    }
    return file;
}

} // namespace Lintor::Host
