// SPDX-License-Identifier: MIT
// The XML DOM's contract, the same cases for every implementation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "contract/ContractPorts.h"
#include "platform/Error.h"
#include "platform/TextEncoding.h"
#include "platform/XmlDocument.h"

using namespace std::string_literals;
using platform::XmlDocument;
using platform::XmlNode;

namespace {

// Without the whitespace between tags, the indentation, which a save may drop or add.
std::string Unindented(const std::string &text) {
    // Copies text but skips a run of whitespace that stands at the start or right after a '>' and
    // leads up to a '<': "<a>\n  <b>" becomes "<a><b>". Whitespace that leads up to other text is
    // content and stays, as in "<a> x".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 || text[i - 1] == '>') {
            const std::size_t end = text.find_first_not_of(" \t\r\n", i);
            // Only whitespace is left, such as the newline after the last tag, and it is dropped.
            if (end == std::string::npos)
                break;
            if (text[end] == '<')
                i = end;
        }
        out += text[i];
    }
    return out;
}

// For tests where loading is not the question: a refused document ends the test with an exception
// instead of a null pointer being used further on.
std::unique_ptr<XmlDocument> Loaded(const platform::XmlDom &dom, const std::string &bytes) {
    auto document = dom.Load(bytes);
    if (!document)
        throw std::runtime_error("the document did not load");
    return document;
}

// A query that selects nothing gives "", as the text of an empty node does, so a test that must
// tell a missing node from an empty one has to look at SelectFirst itself.
std::string TextAt(const XmlDocument &document, const std::string &query) {
    return document.Text(document.SelectFirst(query));
}

class XmlDomContract : public testing::Test {
  protected:
    std::unique_ptr<platform::XmlDom> dom = MakeXmlDom();
};

// Gives the number of the platform::Failure the action raised, or 0 if it ran through. Other
// exceptions are not caught and fail the test.
template <class Action> std::int32_t FailureNumberOf(Action &&action) {
    try {
        action();
    } catch (const platform::Failure &failure) {
        return failure.Number();
    }
    return 0;
}

// A document that is refused comes back as a null pointer, not as an exception. The two NUL cases
// need the s suffix: as a plain literal, "<a/>\0" would end at the NUL and load as "<a/>".
TEST_F(XmlDomContract, LoadsOnlyAWellFormedDocument) {
    const struct {
        const char *name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"Element", "<a/>", true},
        {"EverythingAround",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<!-- c -->\n<?pi x?>\n<a>t</a>\n<!-- after -->\n",
         true},
        {"InternalSubset", "<!DOCTYPE a [<!ELEMENT a ANY>]><a/>", true},
        {"Empty", "", false},
        {"Blank", " \r\n\t", false},
        {"DeclarationOnly", "<?xml version=\"1.0\"?>", false},
        {"CommentOnly", "<!-- c -->", false},
        {"TextOnly", "[Project Defaults]\r\nMultiUser=Shared\r\n", false},
        {"TextBeforeElement", "x<a/>", false},
        {"TextAfterElement", "<a/>x", false},
        {"TwoElements", "<a/><b/>", false},
        {"Truncated", "<a><b></b>", false},
        {"Mismatched", "<a></b>", false},
        {"UnquotedAttribute", "<a x=1/>", false},
        {"NulAfterElement", "<a/>\0"s, false},
        {"NulInText", "<a>x\0y</a>"s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dom->Load(c.bytes) != nullptr, c.loads);
    }
}

// A DTD is kept as it is written and never read: no entity of it is expanded, no file it names
// is opened.
TEST_F(XmlDomContract, ExpandsNoEntityOfADtd) {
    // The random number keeps test runs at the same time from sharing one file.
    const std::filesystem::path secret =
        std::filesystem::temp_directory_path() /
        ("pennaroc-xml-secret-" + std::to_string(std::random_device()()));
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before a document names it.
    std::ofstream(secret) << "SECRET CONTENT";
    const std::string path = secret.generic_string();
    const std::string uri = "file://" + (path.starts_with('/') ? path : "/" + path);
    // In the nested case b stands for 5 copies of a, c for 25 and d for 125, so the five
    // references to d would expand to 625 copies of the word.
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"Internal", "<!DOCTYPE Project [<!ENTITY kind \"Kaverel\">]>"
                     "<Project><ProjectType>&kind;</ProjectType></Project>"},
        {"External", "<!DOCTYPE Project [<!ENTITY secret SYSTEM \"" + uri +
                         "\">]><Project><ProjectType>&secret;</ProjectType></Project>"},
        {"ExternalSubset",
         "<!DOCTYPE Project SYSTEM \"" + uri + "\"><Project><ProjectType/></Project>"},
        {"Nested", "<!DOCTYPE Project [<!ENTITY a \"Kaverel\"><!ENTITY b \"&a;&a;&a;&a;&a;\">"
                   "<!ENTITY c \"&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;\">]>"
                   "<Project><ProjectType>&d;&d;&d;&d;&d;</ProjectType></Project>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto document = dom->Load(c.bytes);
        // An implementation may refuse entities made of entities, but then the whole document,
        // with no half-read result.
        if (c.name == "Nested"s && !XmlDomLoadsNestedEntities()) {
            EXPECT_FALSE(document);
            continue;
        }
        ASSERT_TRUE(document);
        const std::string text = TextAt(*document, "//ProjectType");
        EXPECT_EQ(text.find("Kaverel"), std::string::npos) << text;
        // The search is case-sensitive: the file name and the entity are spelled "secret" in lower
        // case, so only the content of the file can match.
        EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
        const std::string saved = document->Save("Dtd.kpj");
        EXPECT_EQ(saved.find("SECRET"), std::string::npos) << saved;
        // The saved DTD still holds the word once, inside its quotes, so a single match proves
        // nothing. Two copies in a row can only come from an expansion.
        EXPECT_EQ(saved.find("KaverelKaverel"), std::string::npos) << saved;
    }
    std::filesystem::remove(secret);
}

// Builds the document as UTF-8, with no declaration if encoding is null. Letters beyond ASCII
// stand in a comment, in an attribute and in the included text, so a save that converts only the
// edited text is noticed.
std::string Sample(const char *encoding, const std::string &included) {
    return (encoding ? "<?xml version=\"1.0\" encoding=\""s + encoding + "\"?>\n" : ""s) +
           "<!-- Müller -->\n<Project owner=\"Zoë\">\n  <ProjectType>Semi-Isolated"
           "</ProjectType>\n  <IncludedProject>" +
           included + "</IncludedProject>\n</Project>\n";
}

// The order matters: Decoded uses the value as an index into its table of expected encodings, so a
// new form needs an entry at the same place there. The names without Mark stand for bytes that
// begin with no byte order mark.
enum class Form { Utf8, Utf8Mark, Utf16LittleEndianMark, Utf16BigEndianMark, Utf16LittleEndian };

// Turns UTF-8 text into the bytes of a file in the given form. The result of EncodeTextFile is
// used without a check, so utf8 has to be text that it can encode.
std::string Encoded(const std::string &utf8, Form form) {
    using platform::TextFileEncoding;
    switch (form) {
    case Form::Utf8:
        return utf8;
    case Form::Utf8Mark:
        return "\xEF\xBB\xBF" + utf8;
    case Form::Utf16LittleEndianMark:
        return *platform::EncodeTextFile(utf8, TextFileEncoding::Utf16LittleEndian);
    case Form::Utf16BigEndianMark:
        return *platform::EncodeTextFile(utf8, TextFileEncoding::Utf16BigEndian);
    case Form::Utf16LittleEndian:
        // The encoder writes the two-byte mark first; cutting it off leaves UTF-16 without a mark.
        return platform::EncodeTextFile(utf8, TextFileEncoding::Utf16LittleEndian)->substr(2);
    }
    return {};
}

// The text of bytes that must be in form, or a note of what they are instead.
std::string Decoded(const std::string &bytes, Form form) {
    using platform::TextFileEncoding;
    const std::string marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    const bool marked = form != Form::Utf8 && form != Form::Utf16LittleEndian;
    // For a form without a mark, one found at the start is reported here, since decoding would
    // otherwise take it off and hide that the save had added it.
    for (const std::string &mark : marks)
        if (!marked && bytes.starts_with(mark))
            return "(a byte order mark was added)";
    if (form == Form::Utf8)
        return bytes;
    // UTF-16 without a mark gets one put in front, so that the decoder can recognize it. That is
    // why its entry in the table below is the same as that of the marked little-endian form.
    const platform::DecodedText text =
        platform::DecodeTextFile(form == Form::Utf16LittleEndian ? "\xFF\xFE" + bytes : bytes);
    // Indexed by Form. The first entry is never compared, because Utf8 has returned by now, but it
    // keeps the others in their places.
    const TextFileEncoding expected[] = {
        TextFileEncoding::Plain, TextFileEncoding::Utf8Mark, TextFileEncoding::Utf16LittleEndian,
        TextFileEncoding::Utf16BigEndian, TextFileEncoding::Utf16LittleEndian};
    // The notes returned instead of text can equal no sample, so the comparison in the test fails
    // and prints the reason.
    if (text.Encoding != expected[static_cast<int>(form)] || !text.Exact)
        return "(not in the encoding read)";
    return text.Utf8;
}

TEST_F(XmlDomContract, SaveKeepsTheEncodingAndTheByteOrderMark) {
    const struct {
        const char *name;
        const char *declared; // nullptr: no declaration
        Form form;
    } cases[] = {
        {"Utf8", "UTF-8", Form::Utf8},
        {"Utf8Undeclared", nullptr, Form::Utf8},
        {"Utf8LowerCase", "utf-8", Form::Utf8},
        {"Utf8Mark", "UTF-8", Form::Utf8Mark},
        {"Utf8MarkUndeclared", nullptr, Form::Utf8Mark},
        {"Utf16LittleEndianMark", "UTF-16", Form::Utf16LittleEndianMark},
        {"Utf16BigEndianMark", "UTF-16", Form::Utf16BigEndianMark},
        {"Utf16MarkUndeclared", nullptr, Form::Utf16LittleEndianMark},
        {"Utf16LittleEndian", "UTF-16", Form::Utf16LittleEndian},
    };
    // Takes in characters of one, two and three UTF-8 bytes, which all have to survive in each of
    // the forms.
    const std::string edited = "/srv/Café € \u0142 \u7528.kpj";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto document = dom->Load(Encoded(Sample(c.declared, "Bibliothèque.kpj"), c.form));
        ASSERT_TRUE(document);
        EXPECT_EQ(TextAt(*document, "//IncludedProject"), "Bibliothèque.kpj");
        EXPECT_EQ(TextAt(*document, "//ProjectType"), "Semi-Isolated");

        document->SetText(document->SelectFirst("//IncludedProject"), edited);
        const std::string saved = document->Save("Sample.kpj");
        // The expected text is built with the same declaration as the input, so a save that adds a
        // declaration, drops it or changes "utf-8" to "UTF-8" fails here. Only the indentation may
        // differ.
        EXPECT_EQ(Unindented(Decoded(saved, c.form)), Unindented(Sample(c.declared, edited)));
        auto again = dom->Load(saved);
        ASSERT_TRUE(again);
        EXPECT_EQ(TextAt(*again, "//IncludedProject"), edited);
    }
}

// A declared 8-bit charset is read and written in it, a character it lacks kept as a
// reference, the bytes that were not edited as they were.
TEST_F(XmlDomContract, SaveKeepsADeclaredEightBitCharset) {
    // The euro sign is byte 80 in windows-1252 and A4 in ISO-8859-15. ISO-8859-1 has no such
    // character, so it is written as a reference to its code point, 8364.
    const struct {
        const char *declared;
        std::string euro; // the euro sign as written back
    } cases[] = {
        {"windows-1252", "\x80"},
        {"ISO-8859-15", "\xA4"},
        {"ISO-8859-1", "&#8364;"},
        {"iso-8859-1", "&#8364;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.declared);
        // Raw bytes of the 8-bit charset, the same letters in all the charsets listed. A save that
        // turned them into UTF-8 would write two bytes for each, and the search for the comment
        // would fail.
        const std::string comment = "<!-- M\xFCller \xE8 -->";
        auto document =
            dom->Load("<?xml version=\"1.0\" encoding=\""s + c.declared + "\"?>\n" + comment +
                      "\n<Project><IncludedProject>Biblioth\xE8que.kpj</IncludedProject>"
                      "</Project>\n");
        ASSERT_TRUE(document);
        EXPECT_EQ(TextAt(*document, "//IncludedProject"), "Bibliothèque.kpj");

        const std::string value = "/srv/Café € \u0142.kpj";
        document->SetText(document->SelectFirst("//IncludedProject"), value);
        const std::string saved = document->Save("Eight.kpj");
        EXPECT_NE(saved.find(comment), std::string::npos) << saved;
        // None of these charsets has the character U+0142, so it comes back as &#322; in all
        // cases, while é stays the single byte E9.
        EXPECT_NE(saved.find("/srv/Caf\xE9 " + c.euro + " &#322;.kpj"), std::string::npos) << saved;
        auto again = dom->Load(saved);
        ASSERT_TRUE(again);
        // Reading the saved bytes again must turn the references back into the characters they
        // stand for.
        EXPECT_EQ(TextAt(*again, "//IncludedProject"), value);
    }
}

// What cannot be written back in the document's encoding fails the save (75, naming the path).
TEST_F(XmlDomContract, SaveRefusesWhatItsEncodingCannotHold) {
    // Loading succeeds in all three cases, even with an encoding nobody knows; only the save is
    // refused. The byte FF can occur nowhere in UTF-8, so the edited value has no form in the
    // target encoding.
    const struct {
        const char *name;
        std::string bytes;
        std::string value; // "" for no edit
    } cases[] = {
        {"UnknownEncoding",
         "<?xml version=\"1.0\" encoding=\"x-pennaroc-unknown\"?><Project><IncludedProject>a"
         "</IncludedProject></Project>",
         ""},
        {"NotUtf8IntoWindows1252",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Project><IncludedProject>a"
         "</IncludedProject></Project>",
         "/srv/\xFF.kpj"},
        {"NotUtf8IntoUtf16",
         Encoded("<Project><IncludedProject>a</IncludedProject></Project>",
                 Form::Utf16LittleEndianMark),
         "/srv/\xFF.kpj"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto document = dom->Load(c.bytes);
        ASSERT_TRUE(document);
        EXPECT_EQ(TextAt(*document, "//IncludedProject"), "a");
        // SetText stands outside the try block: it has to accept the value, and the refusal has to
        // come from Save.
        if (!c.value.empty())
            document->SetText(document->SelectFirst("//IncludedProject"), c.value);
        try {
            document->Save("/srv/Refused.kpj");
            // Reached only when Save returns, which means that the document was written although
            // it should have been refused.
            ADD_FAILURE() << "saved";
        } catch (const platform::Failure &failure) {
            EXPECT_EQ(failure.Number(), platform::ErrPathFileAccess);
            EXPECT_NE(failure.Text().find("/srv/Refused.kpj"), std::string::npos) << failure.Text();
        }
    }
}

// One ProjectType lies deeper than the other and comes first, so a search of the whole tree and a
// path from the root give different results. Of the three ProjectPath entries only the first has
// an order attribute.
const char *const SelectionSample =
    "<Project>\n"
    "  <Options><ProjectType>Kaverel</ProjectType></Options>\n"
    "  <ProjectType>Single User</ProjectType>\n"
    "  <ProjectPath order=\"0\" pathtype=\"Workgroup\"><PathName>Parts</PathName>"
    "<Path>.\\Parts</Path></ProjectPath>\n"
    "  <ProjectPath pathtype=\"Workspace\"><PathName>Workspace</PathName><Path>.\\WS</Path>"
    "</ProjectPath>\n"
    "  <ProjectPath pathtype=\"Workgroup\"><PathName>Tools</PathName><Path>..\\Tools</Path>"
    "</ProjectPath>\n"
    "</Project>\n";

TEST_F(XmlDomContract, SelectsByXPathInDocumentOrder) {
    // The text of a ProjectPath is that of its children run together, hence "Parts.\Parts". The
    // union lists its nodes in document order, whatever the order of its two halves.
    const struct {
        const char *query;
        const char *texts; // of the nodes selected, each followed by '|'
    } cases[] = {
        {".//ProjectType", "Kaverel|Single User|"},
        {"/Project/ProjectType", "Single User|"},
        {".//ProjectPath[@pathtype='Workgroup']/PathName", "Parts|Tools|"},
        {".//ProjectPath[@pathtype='Workspace']/Path/text()", ".\\WS|"},
        {"/Project/ProjectPath[3]/PathName", "Tools|"},
        {"//Path[../@pathtype='Workspace']", ".\\WS|"},
        {"//ProjectPath[PathName='Tools']/Path", "..\\Tools|"},
        {"//ProjectPath[@order]", "Parts.\\Parts|"},
        {"//*[starts-with(name(), 'Path')]", "Parts|.\\Parts|Workspace|.\\WS|Tools|..\\Tools|"},
        {"//ProjectType | //PathName[.='Tools']", "Kaverel|Single User|Tools|"},
        {"//Missing", ""},
        {"//@pathtype", ""}, // attributes are not nodes of the port
    };
    auto document = Loaded(*dom, SelectionSample);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        std::string texts;
        // The bar after each text tells no node at all ("") from one node with an empty text
        // ("|").
        for (const XmlNode node : document->Select(c.query))
            texts += document->Text(node) + "|";
        EXPECT_EQ(texts, c.texts);
        const std::string first = c.texts;
        // The first selected text is what stands before the first bar: "Kaverel|Single User|"
        // gives "Kaverel", and an empty list gives "".
        EXPECT_EQ(TextAt(*document, c.query), first.substr(0, first.find('|')));
        EXPECT_EQ(static_cast<bool>(document->SelectFirst(c.query)), !first.empty());
    }
    // Two queries with broken syntax, one that is valid XPath but yields a number instead of
    // nodes, and an empty one. They must raise an error, unlike a sound query that finds nothing.
    for (const char *query : {"//[", "ProjectType[", "count(//ProjectType)", ""}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(FailureNumberOf([&] { document->Select(query); }), platform::ErrInvalidArgument);
        EXPECT_EQ(FailureNumberOf([&] { document->SelectFirst(query); }),
                  platform::ErrInvalidArgument);
    }
}

// Text is every text below a node, CDATA and references included; content is elements and
// text, never comments or instructions.
TEST_F(XmlDomContract, TextAndContentPassOverCommentsAndInstructions) {
    auto document = Loaded(*dom, "<a>x<b>y<!-- c --><?p q?><c>z</c></b><![CDATA[<w>]]></a>");
    const XmlNode a = document->SelectFirst("/a");
    EXPECT_EQ(document->Text(a), "xyz<w>");
    EXPECT_EQ(document->Name(a), "a");
    std::string children;
    // Text nodes have an empty name, so "=x|" is a text and "b=yz|" an element. The CDATA section
    // counts as text and shows its content without the brackets.
    for (XmlNode child = document->FirstContent(a); child; child = document->NextContent(child))
        children += document->Name(child) + "=" + document->Text(child) + "|";
    EXPECT_EQ(children, "=x|b=yz|=<w>|");
    const XmlNode y = document->FirstContent(document->SelectFirst("//b"));
    EXPECT_EQ(document->Text(y), "y");
    // Going on from y passes over the comment and the instruction and lands on c, which is the
    // last content of b.
    EXPECT_EQ(document->Name(document->NextContent(y)), "c");
    EXPECT_FALSE(document->NextContent(document->NextContent(y)));

    // An element that holds only a comment and an instruction has no content, just like one that
    // is empty. The references in d cover named, decimal and hexadecimal ones.
    auto empty = Loaded(*dom, "<a><b><!-- c --><?p q?></b><c/><d>&lt;&amp;&#233;&#x20AC;</d></a>");
    EXPECT_FALSE(empty->FirstContent(empty->SelectFirst("//b")));
    EXPECT_EQ(empty->Text(empty->SelectFirst("//b")), "");
    EXPECT_FALSE(empty->FirstContent(empty->SelectFirst("//c")));
    EXPECT_EQ(empty->Text(empty->SelectFirst("//d")), "<&é€");
    // Reading from an empty node is allowed and gives empty results, so loops and chained calls
    // need no check. Editing one is an error, as the SetText and SetAttribute tests show.
    EXPECT_EQ(empty->Text(XmlNode()), "");
    EXPECT_EQ(empty->Name(XmlNode()), "");
    EXPECT_FALSE(empty->FirstContent(XmlNode()));
    EXPECT_FALSE(empty->NextContent(XmlNode()));
}

// Builds a document whose elements are nested exactly depth levels deep, for a depth of 2 or more.
// Project and ProjectType are the first two levels, so a depth of 5 adds three x elements. The
// word is split between the innermost element and ProjectType itself, so Text must go all the way
// down and come back up to join it.
std::string Nested(int depth) {
    std::string open, close;
    for (int i = 2; i < depth; ++i) {
        open += "<x>";
        close += "</x>";
    }
    return "<Project><ProjectType>" + open + "Kav" + close + "erel" +
           "</ProjectType><IncludedProject>" + open + close + "</IncludedProject></Project>";
}

TEST_F(XmlDomContract, TextAndEditsReachAnyDepth) {
    const int depth = XmlDomDepthLimit();
    // A limit must be exact: one level more is refused, and the limit itself loads below.
    if (depth) {
        EXPECT_FALSE(dom->Load(Nested(depth + 1)));
    }
    // Without a limit, 100000 levels are used, deep enough that code calling itself once for each
    // level is likely to run out of stack.
    auto document = Loaded(*dom, Nested(depth ? depth : 100000));
    EXPECT_EQ(TextAt(*document, "//ProjectType"), "Kaverel");
    // This edit also has to remove the whole chain of nested elements that the new text replaces.
    document->SetText(document->SelectFirst("//IncludedProject"), "Lib.kpj");
    auto again = Loaded(*dom, document->Save("Deep.kpj"));
    EXPECT_EQ(TextAt(*again, "//IncludedProject"), "Lib.kpj");
    EXPECT_EQ(TextAt(*again, "//ProjectType"), "Kaverel");
}

TEST_F(XmlDomContract, SetTextReplacesAnElementsChildrenOrATextsValue) {
    // Holds markup characters, both kinds of quotes, a tab and a line break, all of which must
    // come back unchanged after a save.
    const std::string value = "R&D <1> \"q\" 'a'\tb\nc";
    auto document = Loaded(*dom, "<Project><IncludedProject>old<b>x</b><!-- c -->"
                                 "</IncludedProject><T>one<b/>two</T><C><![CDATA[x]]></C>"
                                 "</Project>");
    const XmlNode included = document->SelectFirst("//IncludedProject");
    document->SetText(included, value);
    const XmlNode text = document->FirstContent(included);
    EXPECT_EQ(document->Text(text), value);
    // The old text, the element b and the comment are gone, and a single text node has taken their
    // place.
    EXPECT_FALSE(document->NextContent(text));
    const XmlNode t = document->SelectFirst("//T");
    // Here the target is a text node, so only "one" changes; its siblings b and "two" stay, which
    // gives "1two".
    document->SetText(document->FirstContent(t), "1");
    const XmlNode c = document->SelectFirst("//C");
    // The value contains the sequence that ends a CDATA section. Written as it is, it would close
    // the section early, so the save has to split or escape it.
    document->SetText(document->FirstContent(c), "]]> <y>");

    const std::string saved = document->Save("Edited.kpj");
    EXPECT_EQ(saved.find("<1>"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("<!-- c -->"), std::string::npos) << saved;
    auto again = Loaded(*dom, saved);
    EXPECT_EQ(TextAt(*again, "//IncludedProject"), value);
    EXPECT_EQ(TextAt(*again, "//T"), "1two");
    EXPECT_EQ(again->Select("//T/b").size(), 1u);
    EXPECT_EQ(TextAt(*again, "//C"), "]]> <y>");

    EXPECT_EQ(FailureNumberOf([&] { document->SetText(XmlNode(), "x"); }),
              platform::ErrObjectNotSet);
}

TEST_F(XmlDomContract, SetAttributeKeepsItsPlaceOrAddsItLast) {
    auto document = Loaded(*dom, "<Project><ProjectPath order=\"1\" pathtype=\"Workspace\" "
                                 "z=\"2\"/></Project>");
    const XmlNode entry = document->SelectFirst("//ProjectPath");
    document->SetAttribute(entry, "pathtype", "Workgroup");
    document->SetAttribute(entry, "note", "R&D <\"main\">");
    const std::string saved = document->Save("Attributes.kpj");
    // The changed attribute keeps its place between order and z, and the new one follows z. The
    // search stops at note= because a quote inside a value can be escaped in more than one way;
    // the query on the reloaded document checks the value.
    EXPECT_NE(saved.find("order=\"1\" pathtype=\"Workgroup\" z=\"2\" note="), std::string::npos)
        << saved;
    auto again = Loaded(*dom, saved);
    EXPECT_EQ(again->Select("//ProjectPath[@pathtype='Workgroup'][@note='R&D <\"main\">']").size(),
              1u);
    EXPECT_EQ(FailureNumberOf([&] { document->SetAttribute(XmlNode(), "a", "b"); }),
              platform::ErrObjectNotSet);
}

TEST_F(XmlDomContract, SaveKeepsDeclarationDoctypeCommentsInstructionsAndCdata) {
    const std::string original =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<!DOCTYPE Project>\n<!-- written by hand -->\n<?editor keep=\"this\"?>\n"
        "<Project name=\"R&amp;D &lt;main&gt;\">\n  <ProjectType>Single User</ProjectType>\n"
        "  <!-- inside --><Notes><![CDATA[a < b & c]]></Notes>\n"
        "  <IncludedProject>..\\Lib\\R&amp;D.kpj</IncludedProject>\n</Project>\n<!-- end -->\n";
    auto document = Loaded(*dom, original);
    // One small edit, so that the save is of a changed document and the rest can be checked for
    // side effects.
    document->SetText(document->FirstContent(document->SelectFirst("//ProjectType")), "Shared");
    const std::string saved = document->Save("Kept.kpj");

    // With a start position of 0, rfind matches only at the very beginning, so nothing may come
    // before the declaration.
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u)
        << saved;
    // These pieces must appear exactly as written. The indentation between them is not checked.
    for (const char *kept :
         {"<!DOCTYPE Project>", "<!-- written by hand -->", "<?editor keep=\"this\"?>",
          "<!-- inside -->", "<![CDATA[a < b & c]]>", "<!-- end -->"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << " in " << saved;
    auto again = Loaded(*dom, saved);
    EXPECT_EQ(TextAt(*again, "//ProjectType"), "Shared");
    EXPECT_EQ(TextAt(*again, "//IncludedProject"), "..\\Lib\\R&D.kpj");
    // The escaped attribute must still mean the same after the save, so it is compared by value
    // and not by its spelling.
    EXPECT_EQ(again->Select("/Project[@name='R&D <main>']").size(), 1u);
}

} // namespace
