// SPDX-License-Identifier: MIT
#include "project/ProjectFilesXML.h"

#include <functional>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sys/stat.h>

#include "ProjectFilesFixture.h"
#include "cad/Server.h"
#include "standin/ProjectFileReader.h"
#include "support/HostileFiles.h"

using namespace std::string_literals;

namespace {

class ProjectFilesXML : public ::testing::Test, public ProjectFilesFixture {};

// The text of the first element that the query finds in the file as it is on disk now.
std::string TextAt(const std::string &path, const char *query) {
    pugi::xml_document document;
    const std::string bytes = ReadTestFile(path);
    document.load_buffer(bytes.data(), bytes.size());
    return document.select_node(query).node().text().get();
}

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
        std::string name = info.param.fixture;
        return name.substr(0, name.find('.'));
    });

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
    const std::string path = temp / c.fixture;
    const bool exists = std::string(c.fixture) != "Missing.kpj";
    if (exists)
        Fixture(c.fixture);
    const std::string before = exists ? ReadTestFile(path) : "";

    c.edit(files, xml, path);

    EXPECT_EQ(files.FileExists(path), exists);
    if (exists) {
        EXPECT_EQ(ReadTestFile(path), before);
    }
}

const auto SetShared = [](platform::FileSystem &files, const platform::XmlDom &xml,
                          const std::string &path) { XmlSetShared(files, xml, path); };
const auto SetWorkgroup = [](platform::FileSystem &files, const platform::XmlDom &xml,
                             const std::string &path) { XmlSetWorkgroup(files, xml, path); };
const auto SetIncluded = [](platform::FileSystem &files, const platform::XmlDom &xml,
                            const std::string &path) {
    XmlSetIncludedProject(files, xml, path, "/elsewhere/Temp$$$01.kpj");
};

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
    EXPECT_EQ(TextAt(path, "/Project/Options/ProjectType"), "Shared");
    EXPECT_EQ(TextAt(path, "/Project/ProjectType"), "Single User");
    EXPECT_FALSE(XmlIsKaverelProject(files, xml, path));
}

TEST_F(ProjectFilesXML, SetWorkgroupConvertsTheFirstWorkspaceEntryWhateverItsAttributeOrder) {
    const std::string path = Fixture("AttributeBeforePathtype.kpj");
    XmlSetWorkgroup(files, xml, path);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(path.c_str()));
    const pugi::xpath_node_set entries = document.select_nodes("//ProjectPath");
    ASSERT_EQ(entries.size(), 3u);
    const pugi::xml_node converted = entries[1].node();
    EXPECT_STREQ(converted.attribute("order").value(), "1");
    EXPECT_STREQ(converted.attribute("pathtype").value(), "Workgroup");
    EXPECT_STREQ(converted.child("PathName").text().get(), "Pennaroc_WS");
    EXPECT_STREQ(converted.child("Path").text().get(), ".\\Workspace");
    // The entries before and after stay as they were.
    EXPECT_STREQ(entries[0].node().child("PathName").text().get(), "Parts");
    EXPECT_STREQ(entries[2].node().attribute("pathtype").value(), "Workspace");
    EXPECT_STREQ(entries[2].node().child("PathName").text().get(), "Second");
}

TEST_F(ProjectFilesXML, SetIncludedProjectFillsAnEmptyElement) {
    const std::string path = Fixture("EmptyIncludedProject.kpj");
    XmlSetIncludedProject(files, xml, path, "/work/R&D <1>/Temp$$$01.kpj");
    EXPECT_EQ(XmlIncludedProject(files, xml, path), "/work/R&D <1>/Temp$$$01.kpj");
    EXPECT_TRUE(IsXmlProjectFile(files, xml, path));
}

TEST_F(ProjectFilesXML, EditOfAnElementWithoutContentFailsWithoutSaving) {
    const std::string commentsOnly =
        Write("CommentsOnly.kpj", "<Project><ProjectType><!-- none --></ProjectType><ProjectPath "
                                  "pathtype=\"Workspace\"><?editor x?></ProjectPath></Project>");
    using Edit =
        std::function<void(platform::FileSystem &, const platform::XmlDom &, const std::string &)>;
    for (const std::string &path : {Fixture("EmptyProjectType.kpj"), commentsOnly}) {
        const std::string before = ReadTestFile(path);
        for (const Edit &edit : {Edit(SetShared), Edit(SetWorkgroup)}) {
            try {
                edit(files, xml, path);
                ADD_FAILURE() << "the edit did not fail on " << path;
            } catch (const platform::Failure &failure) {
                EXPECT_EQ(failure.Number(), platform::ErrObjectNotSet);
            }
            EXPECT_EQ(ReadTestFile(path), before);
        }
    }
}

TEST_F(ProjectFilesXML, EditsPassOverCommentsAndInstructionsToTheContent) {
    const std::string path =
        Write("Commented.kpj", "<Project><ProjectType><!-- kind --><?editor x?>Semi-Isolated"
                               "</ProjectType><ProjectPath pathtype=\"Workspace\"><!-- name -->"
                               "<PathName>Workspace</PathName><Path>.\\WS</Path></ProjectPath>"
                               "</Project>");
    XmlSetShared(files, xml, path);
    XmlSetWorkgroup(files, xml, path);

    EXPECT_EQ(TextAt(path, "//ProjectType"), "Shared");
    EXPECT_EQ(TextAt(path, "//ProjectPath[@pathtype='Workgroup']/PathName"), "Pennaroc_WS");
    EXPECT_EQ(TextAt(path, "//ProjectPath/Path"), ".\\WS");
    const std::string saved = ReadTestFile(path);
    for (const char *kept : {"<!-- kind -->", "<?editor x?>", "<!-- name -->"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << " in " << saved;
}

TEST_F(ProjectFilesXML, SavedFileKeepsDeclarationDoctypeCommentsAndInstructions) {
    const std::string path = Fixture("KeptNodes.kpj");
    XmlSetShared(files, xml, path);

    const std::string saved = ReadTestFile(path);
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u)
        << saved;
    for (const char *kept : {"<!DOCTYPE Project>", "<!-- written by hand -->",
                             "<?editor keep=\"this\"?>", "<![CDATA[a < b & c]]>"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << " in " << saved;
    EXPECT_EQ(XmlIncludedProject(files, xml, path), "..\\Lib\\R&D.kpj");
    EXPECT_EQ(TextAt(path, "//ProjectType"), "Shared");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(path.c_str()));
    EXPECT_STREQ(document.document_element().attribute("name").value(), "R&D <main>");
}

TEST_F(ProjectFilesXML, EntitiesAreNeitherFetchedNorExpanded) {
    const std::string path = Fixture("ExternalEntity.kpj");
    Write("secret.txt", "SECRET CONTENT");
    EXPECT_TRUE(IsXmlProjectFile(files, xml, path));
    EXPECT_FALSE(XmlIsKaverelProject(files, xml, path));
    EXPECT_EQ(XmlIncludedProject(files, xml, path).find("SECRET"), std::string::npos);

    XmlSetShared(files, xml, path);
    EXPECT_EQ(ReadTestFile(path).find("SECRET"), std::string::npos);
    EXPECT_EQ(TextAt(path, "//ProjectType"), "Shared");
}

TEST_F(ProjectFilesXML, LargeFileIsReadAndEditedWhole) {
    const std::string big(10 * 1024 * 1024, 'x');
    const std::string path = Write("Big.kpj", "<Project><ProjectType>Kaverel</ProjectType><Big>" +
                                                  big + "</Big></Project>");
    EXPECT_TRUE(XmlIsKaverelProject(files, xml, path));
    XmlSetShared(files, xml, path);
    EXPECT_EQ(TextAt(path, "//ProjectType"), "Shared");
    EXPECT_EQ(TextAt(path, "//Big"), big);
}

TEST_F(ProjectFilesXML, ReadOnlyFileFailsWithPermissionDeniedAndStaysAsItWas) {
    const std::string path = Fixture("TwoTypesShallowFirst.kpj");
    const std::string before = ReadTestFile(path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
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
        const unsigned char c = utf8[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(((c & 0x1F) << 6) | (utf8[++i] & 0x3F));
        }
    }
    return out;
}

// Two-byte UTF-8 sequences only, which is all the sample holds.
std::string Utf16(const std::string &utf8, bool bigEndian) {
    std::string out;
    for (unsigned char c : Latin1(utf8)) {
        const char unit[2] = {static_cast<char>(c), 0};
        out += bigEndian ? std::string{unit[1], unit[0]} : std::string{unit[0], unit[1]};
    }
    return out;
}

std::string Sample(const std::string &encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding +
           "\"?>\n<!-- Müller -->\n<Project owner=\"Zoë\">\n  <ProjectType>Semi-Isolated"
           "</ProjectType>\n  <IncludedProject>Bibliothèque.kpj</IncludedProject>\n"
           "  <ProjectPath pathtype=\"Workspace\"><PathName>Arbeitsfläche</PathName>"
           "<Path>.\\Façade</Path></ProjectPath>\n</Project>\n";
}

// Every node of a document as text: type, name, value, attributes.
void Dump(const pugi::xml_node &node, std::string &out) {
    out += std::to_string(node.type()) + "<" + node.name() + ">" + node.value();
    for (const pugi::xml_attribute &attribute : node.attributes())
        out += std::string(" ") + attribute.name() + "=" + attribute.value();
    out += "{";
    for (const pugi::xml_node &child : node.children())
        Dump(child, out);
    out += "}";
}

struct Loaded {
    std::string dump;
    pugi::xml_encoding encoding;
};

Loaded LoadAll(const std::string &bytes) {
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.data(), bytes.size(),
                             pugi::parse_default | pugi::parse_declaration | pugi::parse_comments);
    Loaded loaded{"", result.encoding};
    Dump(document, loaded.dump);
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
    const Loaded before = LoadAll(c.bytes);
    ASSERT_NE(before.dump.find("Bibliothèque.kpj"), std::string::npos);

    // Writes the text it already holds, so every node must come back as it was.
    XmlSetIncludedProject(files, xml, path, XmlIncludedProject(files, xml, path));

    const std::string saved = ReadTestFile(path);
    EXPECT_EQ(saved.rfind(c.byteOrderMark, 0), 0u);
    const Loaded after = LoadAll(saved);
    EXPECT_EQ(after.encoding, before.encoding);
    EXPECT_EQ(after.dump, before.dump);

    XmlSetWorkgroup(files, xml, path);
    XmlSetShared(files, xml, path);
    EXPECT_EQ(XmlIncludedProject(files, xml, path), "Bibliothèque.kpj");
    EXPECT_EQ(LoadAll(ReadTestFile(path)).encoding, before.encoding);
}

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
    XmlSetShared(files, xml, path);
    const std::string saved = ReadTestFile(path);
    EXPECT_NE(saved.find("Biblioth\xE8que"), std::string::npos);
    EXPECT_EQ(saved.find("Biblioth\xC3\xA8que"), std::string::npos);
}

TEST_F(ProjectFilesXML, Latin1FileKeepsAWrittenPathOfCharactersLatin1Lacks) {
    const std::string path = Write("Latin1.kpj", Latin1(Sample("ISO-8859-1")));
    const std::string value = "/srv/Kosten \u20AC/\u7528\u6237/Caf\u00E9 <1>/Temp$$$01.kpj";
    XmlSetIncludedProject(files, xml, path, value);

    EXPECT_EQ(XmlIncludedProject(files, xml, path), value);
    const std::string saved = ReadTestFile(path);
    EXPECT_EQ(LoadAll(saved).encoding, pugi::encoding_latin1);
    EXPECT_NE(saved.find("Caf\xE9"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Arbeitsfl\xE4"
                         "che"),
              std::string::npos);
}

// 8-bit declarations: read in their charset, written back in it, a character it lacks kept as
// a reference; the bytes that were not edited stay as they were.
struct EightBitCase {
    const char *name;
    const char *declared;
    std::string euro; // the byte of the euro sign in the charset
};

void PrintTo(const EightBitCase &c, std::ostream *out) {
    *out << c.name;
}

class ProjectFilesXMLEightBit : public ProjectFilesXML,
                                public ::testing::WithParamInterface<EightBitCase> {};

TEST_P(ProjectFilesXMLEightBit, ReadAndWrittenInTheDeclaredCharset) {
    const EightBitCase &c = GetParam();
    const std::string comment = "<!-- Kosten " + c.euro + " M\xFCller -->";
    const std::string path =
        Write("Eight.kpj", "<?xml version=\"1.0\" encoding=\""s + c.declared + "\"?>\n" + comment +
                               "\n<Project><ProjectType>Shared</ProjectType>"
                               "<IncludedProject>Biblioth\xE8que " +
                               c.euro + ".kpj</IncludedProject></Project>\n");
    EXPECT_EQ(XmlIncludedProject(files, xml, path), "Biblioth\u00E8que \u20AC.kpj");

    const std::string value = "/srv/Kosten \u20AC/Caf\u00E9 \u0142.kpj";
    XmlSetIncludedProject(files, xml, path, value);
    const std::string saved = ReadTestFile(path);
    EXPECT_NE(saved.find(comment), std::string::npos) << saved;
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
            EXPECT_NE(failure.Text().find(path), std::string::npos) << failure.Text();
        }
        EXPECT_EQ(ReadTestFile(path), c.bytes);
    }
}

// A CR would read back as a line feed, a NUL would cut the path, another control character
// would leave a file that is no longer XML.
TEST_F(ProjectFilesXML, AnIncludedPathThatWouldNotReadBackIsRefused) {
    for (const std::string &value : {"/srv/a\rb.kpj"s, "/srv/a\0b.kpj"s, "/srv/a\x01.kpj"s}) {
        const std::string path = Fixture("AttributeBeforePathtype.kpj");
        const std::string before = ReadTestFile(path);
        try {
            XmlSetIncludedProject(files, xml, path, value);
            ADD_FAILURE() << "written";
        } catch (const platform::Failure &failure) {
            EXPECT_EQ(failure.Number(), platform::ErrInvalidArgument);
            EXPECT_NE(failure.Text().find(path), std::string::npos);
        }
        EXPECT_EQ(ReadTestFile(path), before);
    }
    const std::string path = Fixture("AttributeBeforePathtype.kpj");
    XmlSetIncludedProject(files, xml, path, "/srv/a\tb\nc.kpj");
    EXPECT_EQ(XmlIncludedProject(files, xml, path), "/srv/a\tb\nc.kpj");
}

// The program and the server read one kind from one file, before and after the edit.
TEST_F(ProjectFilesXML, ProgramAndServerAgreeOnTheKind) {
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

// Nesting as deep as the parser takes: every question and edit answers without recursing once
// per level, for the program and the server.
TEST_F(ProjectFilesXML, DeeplyNestedElementsAreReadAndEdited) {
    constexpr int kDepth = 200000;
    std::string open, close;
    for (int i = 0; i < kDepth; ++i) {
        open += "<x>";
        close += "</x>";
    }
    const std::string deep = "<Project><ProjectType>" + open + "Kaverel" + close +
                             "</ProjectType><IncludedProject>" + open + "Lib.kpj" + close +
                             "</IncludedProject><ProjectPath pathtype=\"Workspace\"><PathName>" +
                             open + "WS" + close + "</PathName><Path>" + open + "ws" + close +
                             "</Path></ProjectPath></Project>";
    const std::string path = Write("Deep.kpj", deep);
    const std::string outcome = OutcomeWithin(
        [&] {
            cad::ProjectFileReader server(files, profile, xml);
            std::string answers = std::to_string(IsXmlProjectFile(files, xml, path)) +
                                  std::to_string(XmlIsKaverelProject(files, xml, path)) + " " +
                                  XmlIncludedProject(files, xml, path) + " " +
                                  std::to_string(server.Kind(path)) + " " + server.Workspace(path) +
                                  ";";
            XmlSetShared(files, xml, path);
            XmlSetIncludedProject(files, xml, path, "Other.kpj");
            XmlSetWorkgroup(files, xml, path);
            return answers + std::to_string(server.Kind(path)) + " " +
                   XmlIncludedProject(files, xml, path) + " " +
                   std::to_string(server.SearchPaths(path).size());
        },
        std::chrono::seconds(60));
    EXPECT_EQ(outcome, "11 Lib.kpj " + std::to_string(cad::KindKaverel) + " " + (temp / "ws") +
                           ";" + std::to_string(cad::KindShared) + " Other.kpj 1");
}

} // namespace
