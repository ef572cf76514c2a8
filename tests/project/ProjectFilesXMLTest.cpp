// SPDX-License-Identifier: MIT
#include "project/ProjectFilesXML.h"

#include <functional>
#include <gtest/gtest.h>

#include "ProjectFilesFixture.h"
#include "cad/Server.h"
#include "platform/TextEncoding.h"
#include "platform/XmlDeclaration.h"
#include "standin/ProjectFileReader.h"

using namespace std::string_literals;

namespace {

// The saved files are read back through the platform's XML DOM, apart from the code under test.
class ProjectFilesXML : public ::testing::Test, public ProjectFilesFixture {
  protected:
    // The text of the first node that the query finds in the file as it is on disk now.
    std::string TextAt(const std::string &path, const char *query) const {
        // Loads the file anew on each call, so a test sees what the last edit saved and not what
        // was in memory.
        const auto document = xml.Load(ReadTestFile(path));
        // A file that does not parse gives a text of its own, so it cannot pass for an element
        // whose text is empty.
        return document ? document->Text(document->SelectFirst(query)) : "<not XML>";
    }
    // How many nodes the query finds in it.
    std::size_t Count(const std::string &path, const char *query) const {
        const auto document = xml.Load(ReadTestFile(path));
        // Zero stands both for no match and for a file that is not XML; a test that expects one or
        // more matches therefore also proves that the file still parses.
        return document ? document->Select(query).size() : 0;
    }
};

// One fixture and the answer expected to each of the three questions. An empty included path is
// expected both where the element is empty and where the file is not XML, so the xml flag is what
// tells those apart.
struct FormCase {
    const char *fixture;
    bool xml;
    bool kaverel;
    const char *included;
};

class ProjectFilesXMLForms : public ProjectFilesXML,
                             public ::testing::WithParamInterface<FormCase> {};

TEST_P(ProjectFilesXMLForms, AnswerTheQuestionsOfTheFirstMatch) {
    const FormCase &c = GetParam();
    const std::string path = Fixture(c.fixture);
    EXPECT_EQ(IsXmlProjectFile(files, xml, path), c.xml);
    EXPECT_EQ(XmlIsKaverelProject(files, xml, path), c.kaverel);
    EXPECT_EQ(XmlIncludedProject(files, xml, path), c.included);
}

// The two TwoTypes fixtures show that document order decides and not depth: the nested ProjectType
// that comes first makes the project Kaverel although the one directly under Project says Single
// User. The lower-case fixture shows that the kind is compared with its letter case. The R&D path
// is expected with a plain ampersand, as the entity is resolved on reading.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ProjectFilesXMLForms,
    ::testing::Values(FormCase{"TwoTypesDeepFirst.kpj", true, true, ""},
                      FormCase{"TwoTypesShallowFirst.kpj", true, false, ""},
                      FormCase{"KaverelLowerCase.kpj", true, false, ""},
                      FormCase{"AttributeBeforePathtype.kpj", true, false, "Library.kpj"},
                      FormCase{"EmptyIncludedProject.kpj", true, false, ""},
                      FormCase{"KeptNodes.kpj", true, false, "..\\Lib\\R&D.kpj"},
                      // Bad input: never XML, never Kaverel, whatever '<' it holds.
                      FormCase{"IniForm.kpj", false, false, ""},
                      FormCase{"Empty.kpj", false, false, ""},
                      FormCase{"Binary.kpj", false, false, ""},
                      FormCase{"Truncated.kpj", false, false, ""},
                      FormCase{"TextBeforeElement.kpj", false, false, ""},
                      FormCase{"TwoDocumentElements.kpj", false, false, ""},
                      FormCase{"NulAfterElement.kpj", false, false, ""},
                      FormCase{"Missing.kpj", false, false, ""}),
    [](const auto &info) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, so the
        // extension is cut: IniForm.kpj becomes IniForm. Two fixtures that differ only after the
        // first dot would clash.
        std::string name = info.param.fixture;
        return name.substr(0, name.find('.'));
    });

// The name is kept apart from the fixture because several edits run on one fixture and each test
// needs a name of its own.
struct EditCase {
    const char *name;
    const char *fixture;
    std::function<void(platform::FileSystem &, const platform::XmlDom &, const std::string &)> edit;
};

// Edits that find nothing to change neither save nor create the file.
class ProjectFilesXMLUntouched : public ProjectFilesXML,
                                 public ::testing::WithParamInterface<EditCase> {};

TEST_P(ProjectFilesXMLUntouched, LeavesTheFileByteForByte) {
    const EditCase &c = GetParam();
    // The path is built here and not taken from Fixture, since the case without a file needs a
    // path too.
    const std::string path = temp / c.fixture;
    // The name Missing.kpj marks the case that must start with no file at that path; another name
    // for such a case would have to be added here.
    const bool exists = std::string(c.fixture) != "Missing.kpj";
    if (exists)
        Fixture(c.fixture);
    const std::string before = exists ? ReadTestFile(path) : "";

    c.edit(files, xml, path);

    // Works in both directions: a file that was there must not vanish, and one that was not there
    // must not be created by the edit.
    EXPECT_EQ(files.FileExists(path), exists);
    if (exists) {
        EXPECT_EQ(ReadTestFile(path), before);
    }
}

// The three lambdas give the edits one signature, so that tables and loops can hold them side by
// side.
const auto SetShared = [](platform::FileSystem &files, const platform::XmlDom &xml,
                          const std::string &path) { XmlSetShared(files, xml, path); };
const auto SetWorkgroup = [](platform::FileSystem &files, const platform::XmlDom &xml,
                             const std::string &path) { XmlSetWorkgroup(files, xml, path); };
const auto SetIncluded = [](platform::FileSystem &files, const platform::XmlDom &xml,
                            const std::string &path) {
    // This edit needs a value as well; a fixed one will do, because the cases that use it expect
    // nothing to be written.
    XmlSetIncludedProject(files, xml, path, "/elsewhere/Temp$$$01.kpj");
};

// Three reasons for finding nothing: the content is not XML, the XML has no workspace entry left
// to convert, or there is no file. None of them may throw either, as an exception would fail the
// test.
INSTANTIATE_TEST_SUITE_P(
    NothingFound, ProjectFilesXMLUntouched,
    ::testing::Values(EditCase{"IniSetShared", "IniForm.kpj", SetShared},
                      EditCase{"IniSetWorkgroup", "IniForm.kpj", SetWorkgroup},
                      EditCase{"IniSetIncluded", "IniForm.kpj", SetIncluded},
                      EditCase{"TruncatedSetShared", "Truncated.kpj", SetShared},
                      EditCase{"TextBeforeElementSetShared", "TextBeforeElement.kpj", SetShared},
                      EditCase{"ConvertedSetWorkgroup", "AlreadyConverted.kpj", SetWorkgroup},
                      EditCase{"NoWorkspaceSetWorkgroup", "KaverelLowerCase.kpj", SetWorkgroup},
                      EditCase{"MissingSetShared", "Missing.kpj", SetShared},
                      EditCase{"MissingSetWorkgroup", "Missing.kpj", SetWorkgroup},
                      EditCase{"MissingSetIncluded", "Missing.kpj", SetIncluded}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProjectFilesXML, SetSharedEditsTheFirstProjectTypeInDocumentOrder) {
    const std::string path = Fixture("TwoTypesDeepFirst.kpj");
    XmlSetShared(files, xml, path);
    // The nested element comes first in the file, so it takes the new text and the one directly
    // under Project keeps its own.
    EXPECT_EQ(TextAt(path, "/Project/Options/ProjectType"), "Shared");
    EXPECT_EQ(TextAt(path, "/Project/ProjectType"), "Single User");
    // The kind is asked of the same first element that was edited, so the answer turns from true
    // to false.
    EXPECT_FALSE(XmlIsKaverelProject(files, xml, path));
}

TEST_F(ProjectFilesXML, SetWorkgroupConvertsTheFirstWorkspaceEntryWhateverItsAttributeOrder) {
    const std::string path = Fixture("AttributeBeforePathtype.kpj");
    XmlSetWorkgroup(files, xml, path);

    // The queries below pick entries by position, so the count is asserted first; an added or
    // dropped entry would shift them.
    ASSERT_EQ(Count(path, "//ProjectPath"), 3u);
    // The parentheses number the matches over the whole document; without them [2] would mean the
    // second ProjectPath within each parent. Both attributes are tested in one query, so the entry
    // must have its new pathtype and still have its order.
    EXPECT_EQ(Count(path, "(//ProjectPath)[2][@order='1'][@pathtype='Workgroup']"), 1u);
    EXPECT_EQ(TextAt(path, "(//ProjectPath)[2]/PathName"), "Pennaroc_WS");
    // Only the type and the name are converted; the folder the entry points to has to survive.
    EXPECT_EQ(TextAt(path, "(//ProjectPath)[2]/Path"), ".\\Workspace");
    // The entries before and after stay as they were.
    EXPECT_EQ(Count(path, "(//ProjectPath)[1][@pathtype='Workgroup']"), 1u);
    EXPECT_EQ(TextAt(path, "(//ProjectPath)[1]/PathName"), "Parts");
    EXPECT_EQ(Count(path, "(//ProjectPath)[3][@pathtype='Workspace']"), 1u);
    EXPECT_EQ(TextAt(path, "(//ProjectPath)[3]/PathName"), "Second");
}

TEST_F(ProjectFilesXML, SetIncludedProjectFillsAnEmptyElement) {
    // Here an element without content is filled, whereas the edits of the project type and of the
    // workspace entry fail on one.
    const std::string path = Fixture("EmptyIncludedProject.kpj");
    // The ampersand and the angle brackets must be escaped on saving. Written raw they would break
    // the file, which the two checks below would show.
    XmlSetIncludedProject(files, xml, path, "/work/R&D <1>/Temp$$$01.kpj");
    EXPECT_EQ(XmlIncludedProject(files, xml, path), "/work/R&D <1>/Temp$$$01.kpj");
    EXPECT_TRUE(IsXmlProjectFile(files, xml, path));
}

TEST_F(ProjectFilesXML, EditOfAnElementWithoutContentFailsWithoutSaving) {
    // Both elements have child nodes, but only a comment and an instruction, neither of which
    // counts as content to edit.
    const std::string commentsOnly =
        Write("CommentsOnly.kpj", "<Project><ProjectType><!-- none --></ProjectType><ProjectPath "
                                  "pathtype=\"Workspace\"><?editor x?></ProjectPath></Project>");
    using Edit =
        std::function<void(platform::FileSystem &, const platform::XmlDom &, const std::string &)>;
    // Both edits run on both files, so each file needs a ProjectType and a workspace entry that
    // lack content.
    for (const std::string &path : {Fixture("EmptyProjectType.kpj"), commentsOnly}) {
        const std::string before = ReadTestFile(path);
        for (const Edit &edit : {Edit(SetShared), Edit(SetWorkgroup)}) {
            try {
                edit(files, xml, path);
                // Reached only if the edit returns normally. ADD_FAILURE does not stop the test,
                // so the comparison of the bytes below still runs.
                ADD_FAILURE() << "the edit did not fail on " << path;
            } catch (const platform::Failure &failure) {
                EXPECT_EQ(failure.Number(), platform::ErrObjectNotSet);
            }
            // Compared after each edit, which also makes sure that the second edit starts from the
            // same bytes as the first.
            EXPECT_EQ(ReadTestFile(path), before);
        }
    }
}

TEST_F(ProjectFilesXML, EditsPassOverCommentsAndInstructionsToTheContent) {
    // In each element the content comes after nodes that are not content: the text of ProjectType
    // is the third child and PathName the second child of ProjectPath. An edit that simply took
    // the first child would hit a comment.
    const std::string path =
        Write("Commented.kpj", "<Project><ProjectType><!-- kind --><?editor x?>Semi-Isolated"
                               "</ProjectType><ProjectPath pathtype=\"Workspace\"><!-- name -->"
                               "<PathName>Workspace</PathName><Path>.\\WS</Path></ProjectPath>"
                               "</Project>");
    XmlSetShared(files, xml, path);
    // The second edit loads what the first one saved, so the comments and the instruction must
    // survive two rounds.
    XmlSetWorkgroup(files, xml, path);

    EXPECT_EQ(TextAt(path, "//ProjectType"), "Shared");
    EXPECT_EQ(TextAt(path, "//ProjectPath[@pathtype='Workgroup']/PathName"), "Pennaroc_WS");
    EXPECT_EQ(TextAt(path, "//ProjectPath/Path"), ".\\WS");
    const std::string saved = ReadTestFile(path);
    // Looked for in the raw text, because the DOM port gives no text of comments.
    for (const char *kept : {"<!-- kind -->", "<?editor x?>", "<!-- name -->"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << " in " << saved;
}

TEST_F(ProjectFilesXML, SavedFileKeepsDeclarationDoctypeCommentsAndInstructions) {
    const std::string path = Fixture("KeptNodes.kpj");
    XmlSetShared(files, xml, path);

    const std::string saved = ReadTestFile(path);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // file begins with the declaration, with nothing put before it.
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u)
        << saved;
    // The CDATA section must come back as one; the same characters written with entities would be
    // equal XML but another file.
    for (const char *kept : {"<!DOCTYPE Project>", "<!-- written by hand -->",
                             "<?editor keep=\"this\"?>", "<![CDATA[a < b & c]]>"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << " in " << saved;
    EXPECT_EQ(XmlIncludedProject(files, xml, path), "..\\Lib\\R&D.kpj");
    EXPECT_EQ(TextAt(path, "//ProjectType"), "Shared");
    // The query compares the resolved value, so the attribute matches only if its ampersand and
    // angle brackets were escaped again on saving.
    EXPECT_EQ(Count(path, "/Project[@name='R&D <main>']"), 1u);
}

TEST_F(ProjectFilesXML, EntitiesAreNeitherFetchedNorExpanded) {
    const std::string path = Fixture("ExternalEntity.kpj");
    // A text that is easy to recognise; if it turns up in an answer or in the saved file, an
    // entity was fetched.
    Write("secret.txt", "SECRET CONTENT");
    EXPECT_TRUE(IsXmlProjectFile(files, xml, path));
    EXPECT_FALSE(XmlIsKaverelProject(files, xml, path));
    EXPECT_EQ(XmlIncludedProject(files, xml, path).find("SECRET"), std::string::npos);

    // pugixml keeps the reference "&kind;" as text, which the edit replaces; MSXML keeps a
    // reference node, which is no content to edit, so there the edit fails and saves nothing.
    const std::string before = ReadTestFile(path);
    try {
        XmlSetShared(files, xml, path);
        EXPECT_EQ(TextAt(path, "//ProjectType"), "Shared");
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.Number(), platform::ErrObjectNotSet);
        EXPECT_EQ(ReadTestFile(path), before);
    }
    // Holds for either outcome above, whether the edit was saved or refused.
    EXPECT_EQ(ReadTestFile(path).find("SECRET"), std::string::npos);
}

// Nine megabytes: Wine's MSXML refuses a document of ten million characters or more (the limit
// of the parser under it).
TEST_F(ProjectFilesXML, LargeFileIsReadAndEditedWhole) {
    // That is 9,437,184 characters, which together with the few tags stays below ten million.
    const std::string big(9 * 1024 * 1024, 'x');
    const std::string path = Write("Big.kpj", "<Project><ProjectType>Kaverel</ProjectType><Big>" +
                                                  big + "</Big></Project>");
    EXPECT_TRUE(XmlIsKaverelProject(files, xml, path));
    XmlSetShared(files, xml, path);
    EXPECT_EQ(TextAt(path, "//ProjectType"), "Shared");
    // Comparing the whole string, and not just its length, also finds a block that was lost,
    // repeated or changed on the way through load and save.
    EXPECT_EQ(TextAt(path, "//Big"), big);
}

TEST_F(ProjectFilesXML, ReadOnlyFileFailsWithPermissionDeniedAndStaysAsItWas) {
    const std::string path = Fixture("TwoTypesShallowFirst.kpj");
    const std::string before = ReadTestFile(path);
    // Protected only once the fixture is in place and its bytes are read. The file can still be
    // loaded, so it is the save that fails.
    MakeReadOnly(path);
    try {
        XmlSetShared(files, xml, path);
        ADD_FAILURE() << "the save did not fail";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.Number(), platform::ErrPermissionDenied);
    }
    EXPECT_EQ(ReadTestFile(path), before);
}

// Encodings: a file that is saved keeps the encoding its declaration names and its byte order
// mark, and loads again with the same nodes.

std::string Latin1(const std::string &utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Held as unsigned because plain char may be signed; a byte such as 0xC3 would then be
        // negative and pass the test for ASCII below.
        const unsigned char c = utf8[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Joins the low five bits of the lead byte with the low six of the next. For è, C3 A8,
            // that is 0x03 shifted to 0xC0, plus 0x28, which gives 0xE8. The result fits one byte
            // only up to U+00FF, and the increment relies on a second byte being there.
            out += static_cast<char>(((c & 0x1F) << 6) | (utf8[++i] & 0x3F));
        }
    }
    return out;
}

// Two-byte UTF-8 sequences only, which is all the sample holds.
std::string Utf16(const std::string &utf8, bool bigEndian) {
    std::string out;
    // Latin-1 bytes equal the first 256 code points, so each one is the low half of a UTF-16 unit
    // whose high half is zero.
    for (unsigned char c : Latin1(utf8)) {
        const char unit[2] = {static_cast<char>(c), 0};
        // For è this gives E8 00 in little endian and 00 E8 in big endian. The braces build the
        // string from two characters, so the zero byte is kept and does not end it. No byte order
        // mark is added; the callers put it in front.
        out += bigEndian ? std::string{unit[1], unit[0]} : std::string{unit[0], unit[1]};
    }
    return out;
}

// Puts accented letters into a comment, an attribute and element texts, the places where a wrong
// conversion could show. The argument changes only the declaration: the result is UTF-8 whatever
// it says, so the caller must convert the bytes to match.
std::string Sample(const std::string &encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding +
           "\"?>\n<!-- Müller -->\n<Project owner=\"Zoë\">\n  <ProjectType>Semi-Isolated"
           "</ProjectType>\n  <IncludedProject>Bibliothèque.kpj</IncludedProject>\n"
           "  <ProjectPath pathtype=\"Workspace\"><PathName>Arbeitsfläche</PathName>"
           "<Path>.\\Façade</Path></ProjectPath>\n</Project>\n";
}

// The file's text: decoded by its byte order mark, else by the 8-bit charset it declares.
std::string DecodedXml(const std::string &bytes) {
    // An 8-bit file has no mark to go by, so its declaration is asked before the bytes are decoded
    // as marked or UTF-8 text.
    if (const auto charset = platform::EightBitCharsetNamed(platform::DeclaredXmlEncoding(bytes)))
        return platform::EightBitToUtf8(bytes, *charset);
    return platform::DecodeTextFile(bytes).Utf8;
}

// A document as the platform's DOM reads it: every node's name and text in document order,
// the sample's attributes, and how the file is encoded (its mark and declared encoding).
struct Loaded {
    std::string dump;
    std::string mark;
    std::string declared;
};

Loaded LoadAll(const platform::XmlDom &xml, const std::string &bytes) {
    Loaded loaded;
    // No mark is the beginning of another, so at most one matches; without a match the field stays
    // empty.
    for (const char *mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (bytes.starts_with(mark))
            loaded.mark = mark;
    const std::string text = DecodedXml(bytes);
    // Asked of the decoded text, so that the name is found in UTF-16 files as well.
    loaded.declared = platform::DeclaredXmlEncoding(text);
    const auto document = xml.Load(bytes);
    if (!document) {
        // The mark and the declared encoding are already set here; only the dump tells that the
        // parse failed.
        loaded.dump = "<not XML>";
        return loaded;
    }
    for (const platform::XmlNode node : document->Select("//node()"))
        loaded.dump += document->Name(node) + "[" + document->Text(node) + "]";
    // The DOM port gives no attributes; they are asked for by their values.
    for (const char *query :
         {"/Project[@owner='Zo\u00EB']", "//ProjectPath[@pathtype='Workspace']"})
        loaded.dump +=
            " " + std::string(query) + "=" + std::to_string(document->Select(query).size());
    // Nor comments' texts: the file's own text must hold it.
    if (text.find("<!-- M\u00FCller -->") == std::string::npos)
        loaded.dump += " (the comment is lost)";
    return loaded;
}

struct EncodingCase {
    const char *name;
    std::string bytes;
    const char *byteOrderMark; // "" when none
};

class ProjectFilesXMLEncodings : public ProjectFilesXML,
                                 public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(ProjectFilesXMLEncodings, SavedFileKeepsItsEncodingAndItsNodes) {
    const EncodingCase &c = GetParam();
    const std::string path = Write("Encoded.kpj", c.bytes);
    const Loaded before = LoadAll(xml, c.bytes);
    // Guards the comparison below: two failed loads would both dump as not XML and count as equal.
    ASSERT_NE(before.dump.find("Bibliothèque.kpj"), std::string::npos) << before.dump;
    EXPECT_EQ(before.mark, c.byteOrderMark);

    // Writes the text it already holds, so every node must come back as it was.
    XmlSetIncludedProject(files, xml, path, XmlIncludedProject(files, xml, path));

    const Loaded after = LoadAll(xml, ReadTestFile(path));
    EXPECT_EQ(after.mark, before.mark);
    EXPECT_EQ(after.declared, before.declared);
    EXPECT_EQ(after.dump, before.dump);

    // Further edits run on the file just saved, so the encoding has to hold over three saves in a
    // row.
    XmlSetWorkgroup(files, xml, path);
    XmlSetShared(files, xml, path);
    EXPECT_EQ(XmlIncludedProject(files, xml, path), "Bibliothèque.kpj");
    // The dump is not compared this time, because these edits change the kind, the entry's name
    // and its pathtype.
    const Loaded edited = LoadAll(xml, ReadTestFile(path));
    EXPECT_EQ(edited.mark, before.mark);
    EXPECT_EQ(edited.declared, before.declared);
}

// The five cases differ in what tells the encoding: the declaration alone, or a mark as well. Both
// UTF-16 files declare the same name, and only the mark gives their byte order.
INSTANTIATE_TEST_SUITE_P(
    Declared, ProjectFilesXMLEncodings,
    ::testing::Values(
        EncodingCase{"Utf8", Sample("UTF-8"), ""},
        EncodingCase{"Utf8Bom", "\xEF\xBB\xBF" + Sample("UTF-8"), "\xEF\xBB\xBF"},
        EncodingCase{"Utf16LittleEndian", "\xFF\xFE" + Utf16(Sample("UTF-16"), false), "\xFF\xFE"},
        EncodingCase{"Utf16BigEndian", "\xFE\xFF" + Utf16(Sample("UTF-16"), true), "\xFE\xFF"},
        EncodingCase{"Latin1", Latin1(Sample("ISO-8859-1")), ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProjectFilesXML, Latin1FileIsNotWrittenBackAsUtf8) {
    const std::string path = Write("Latin1.kpj", Latin1(Sample("ISO-8859-1")));
    // Edits another element, so the included path has to pass through load and save without being
    // touched.
    XmlSetShared(files, xml, path);
    const std::string saved = ReadTestFile(path);
    // The è is the single byte E8 in Latin-1 and the pair C3 A8 in UTF-8. Both are checked, so a
    // file that held the two forms would fail as well.
    EXPECT_NE(saved.find("Biblioth\xE8que"), std::string::npos);
    EXPECT_EQ(saved.find("Biblioth\xC3\xA8que"), std::string::npos);
}

TEST_F(ProjectFilesXML, Latin1FileKeepsAWrittenPathOfCharactersLatin1Lacks) {
    const std::string path = Write("Latin1.kpj", Latin1(Sample("ISO-8859-1")));
    // Mixes characters outside Latin-1, the euro sign and two ideographs, with é, which it has,
    // and with characters that need escaping.
    const std::string value = "/srv/Kosten \u20AC/\u7528\u6237/Caf\u00E9 <1>/Temp$$$01.kpj";
    XmlSetIncludedProject(files, xml, path, value);

    EXPECT_EQ(XmlIncludedProject(files, xml, path), value);
    const std::string saved = ReadTestFile(path);
    EXPECT_EQ(platform::DeclaredXmlEncoding(saved), "ISO-8859-1");
    EXPECT_EQ(saved.rfind("<?xml", 0), 0u) << saved;
    // The é must be written as its own byte E9 although other characters of the same path do not
    // fit the charset.
    EXPECT_NE(saved.find("Caf\xE9"), std::string::npos) << saved;
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_NE(saved.find("Arbeitsfl\xE4"
                         "che"),
              std::string::npos);
}

// 8-bit declarations: read in their charset, written back in it, a character it lacks kept as
// a reference; the bytes that were not edited stay as they were.
struct EightBitCase {
    // The euro sign is what separates the two charsets: its byte is 80 in one and A4 in the other,
    // so reading with the wrong table shows at once.
    const char *name;
    const char *declared;
    std::string euro; // the byte of the euro sign in the charset
};

// GoogleTest finds this overload by argument lookup and prints the name; without it, a failure
// would show the bytes of the struct.
void PrintTo(const EightBitCase &c, std::ostream *out) {
    *out << c.name;
}

class ProjectFilesXMLEightBit : public ProjectFilesXML,
                                public ::testing::WithParamInterface<EightBitCase> {};

TEST_P(ProjectFilesXMLEightBit, ReadAndWrittenInTheDeclaredCharset) {
    const EightBitCase &c = GetParam();
    // Holds raw 8-bit characters in a node that the edit does not touch, to be found again byte
    // for byte.
    const std::string comment = "<!-- Kosten " + c.euro + " M\xFCller -->";
    const std::string path =
        Write("Eight.kpj", "<?xml version=\"1.0\" encoding=\""s + c.declared + "\"?>\n" + comment +
                               "\n<Project><ProjectType>Shared</ProjectType>"
                               "<IncludedProject>Biblioth\xE8que " +
                               c.euro + ".kpj</IncludedProject></Project>\n");
    EXPECT_EQ(XmlIncludedProject(files, xml, path), "Biblioth\u00E8que \u20AC.kpj");

    // The ł is in neither charset, while the euro sign and the é are in both.
    const std::string value = "/srv/Kosten \u20AC/Caf\u00E9 \u0142.kpj";
    XmlSetIncludedProject(files, xml, path, value);
    const std::string saved = ReadTestFile(path);
    EXPECT_NE(saved.find(comment), std::string::npos) << saved;
    // The euro sign and the é come out as single bytes, and only the ł becomes a reference: U+0142
    // is 322 in decimal.
    EXPECT_NE(saved.find("/srv/Kosten " + c.euro + "/Caf\xE9 &#322;.kpj"), std::string::npos)
        << saved;
    EXPECT_EQ(XmlIncludedProject(files, xml, path), value);
}

INSTANTIATE_TEST_SUITE_P(Declared, ProjectFilesXMLEightBit,
                         ::testing::Values(EightBitCase{"Windows1252", "windows-1252", "\x80"},
                                           EightBitCase{"Latin9", "ISO-8859-15", "\xA4"}),
                         [](const auto &info) { return std::string(info.param.name); });

// An edit that the file's encoding cannot take fails and leaves the file as it was.
TEST_F(ProjectFilesXML, AnEditItsEncodingCannotTakeIsRefused) {
    // In the first case the value is plain ASCII, so the refusal is due to the declared encoding
    // alone. In the other two the encoding is known, but the byte FF never occurs in UTF-8, so the
    // value cannot be converted.
    const struct {
        const char *name;
        std::string bytes;
        std::string value;
    } cases[] = {
        {"UnknownEncoding",
         "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><Project><IncludedProject>a"
         "</IncludedProject></Project>",
         "b"},
        {"NotUtf8IntoWindows1252",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Project><IncludedProject>a"
         "</IncludedProject></Project>",
         "/srv/\xFF.kpj"},
        {"NotUtf8IntoUtf16",
         "\xFF\xFE" + Utf16("<Project><IncludedProject>a</IncludedProject>"
                            "</Project>",
                            false),
         "/srv/\xFF.kpj"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("Refused.kpj", c.bytes);
        try {
            XmlSetIncludedProject(files, xml, path, c.value);
            ADD_FAILURE() << "the edit was written";
        } catch (const platform::Failure &failure) {
            EXPECT_EQ(failure.Number(), platform::ErrPathFileAccess);
            // The message must name the file.
            EXPECT_NE(failure.Text().find(path), std::string::npos) << failure.Text();
        }
        EXPECT_EQ(ReadTestFile(path), c.bytes);
    }
}

// A CR would read back as a line feed, a NUL would cut the path, another control character
// would leave a file that is no longer XML.
TEST_F(ProjectFilesXML, AnIncludedPathThatWouldNotReadBackIsRefused) {
    // The s suffix keeps the length of each literal, so the text after the NUL is part of the
    // value; as a plain C string it would end there.
    for (const std::string &value : {"/srv/a\rb.kpj"s, "/srv/a\0b.kpj"s, "/srv/a\x01.kpj"s}) {
        const std::string path = Fixture("AttributeBeforePathtype.kpj");
        const std::string before = ReadTestFile(path);
        try {
            XmlSetIncludedProject(files, xml, path, value);
            ADD_FAILURE() << "written";
        } catch (const platform::Failure &failure) {
            // A value that XML cannot carry has another number than one that the file's encoding
            // cannot take, which gives ErrPathFileAccess.
            EXPECT_EQ(failure.Number(), platform::ErrInvalidArgument);
            EXPECT_NE(failure.Text().find(path), std::string::npos);
        }
        EXPECT_EQ(ReadTestFile(path), before);
    }
    const std::string path = Fixture("AttributeBeforePathtype.kpj");
    // Tab and line feed are control characters too, but XML allows them in text and they read back
    // unchanged, so they are accepted.
    XmlSetIncludedProject(files, xml, path, "/srv/a\tb\nc.kpj");
    EXPECT_EQ(XmlIncludedProject(files, xml, path), "/srv/a\tb\nc.kpj");
}

// The program and the server read one kind from one file, before and after the edit.
TEST_F(ProjectFilesXML, ProgramAndServerAgreeOnTheKind) {
    // The kind comes from the joined text of the element, while the edit replaces only its first
    // content node. So Kav<b>erel</b> reads as Kaverel, and after the edit as Sharederel, which is
    // no known kind and counts as single user. Comments add nothing to the text, but they split it
    // into two nodes, with the same result.
    const struct {
        const char *projectType;
        std::int32_t before;
        std::int32_t afterSetShared;
    } cases[] = {
        {"Kaverel<x/>", cad::KindKaverel, cad::KindShared},
        {"<x/>Kaverel", cad::KindKaverel, cad::KindSingleUser}, // the edit fills <x/>
        {"Kav<b>erel</b>", cad::KindKaverel, cad::KindSingleUser},
        {"Kav<!-- note -->erel", cad::KindKaverel, cad::KindSingleUser},
        {"Sha<b>red</b>", cad::KindShared, cad::KindSingleUser},
        {"Kaverel<x>y</x>", cad::KindSingleUser, cad::KindSingleUser},
        {"<![CDATA[Kaverel]]>", cad::KindKaverel, cad::KindShared},
    };
    // One reader serves all cases, and each case rewrites the same path, so an answer kept from an
    // earlier read would show up as a wrong kind.
    cad::ProjectFileReader server(files, profile, xml);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.projectType);
        const std::string path = Write("Kind.kpj", "<Project><ProjectType>"s + c.projectType +
                                                       "</ProjectType></Project>");
        EXPECT_EQ(server.Kind(path), c.before);
        EXPECT_EQ(XmlIsKaverelProject(files, xml, path), c.before == cad::KindKaverel);
        XmlSetShared(files, xml, path);
        EXPECT_EQ(server.Kind(path), c.afterSetShared);
        EXPECT_EQ(XmlIsKaverelProject(files, xml, path), false);
    }
}

} // namespace
