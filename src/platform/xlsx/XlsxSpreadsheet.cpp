// SPDX-License-Identifier: MIT
#include "platform/xlsx/XlsxSpreadsheet.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include <xlsxwriter.h>

#include "platform/Error.h"
#include "platform/Text.h"
#include "platform/Utf8Text.h"
#include "platform/xlsx/ZipDirectory.h"

namespace platform {

namespace {

// Answers spreadsheet automation calls by building a workbook with libxlsxwriter. The application
// and its books share an XlsxSession; a Book owns the library workbook and the list of sheets,
// while Worksheet and CellRange are handles that reach the library through it. Sheets are at first
// plain Sheet records; the first call that needs a library sheet runs Materialise, which fixes
// their names and places. From then on the cells of a sheet must come in ascending rows. Close
// saves or discards the book, and CheckOpen refuses its use afterwards.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
constexpr double MaxColumnWidth = 255;
constexpr int ErrCannotCreateObject = 429;

[[noreturn]] void Refuse(const std::string &why) {
    throw Failure(ErrSpreadsheetOperation, why);
}

// The library's own wording comes first, then what it was about: a sheet name or a file name.
[[noreturn]] void RaiseLibrary(lxw_error error, const std::string &subject) {
    Refuse(std::string(lxw_strerror(error)) + ": " + subject);
}

// Reads back unchanged as a number: a double holds 15 digits exactly, and a leading zero or
// sign other than "-" would be lost.
bool IsPlainInteger(const std::string &text) {
    // The sign is not counted as a digit, so "-" alone has none and stays text.
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t digits = text.size() - start;
    if (digits == 0 || digits > 15)
        return false;
    if (!std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // "0" is a number, but "007" and "-0" stay text, since a number would show them as 7 and 0.
    if (text[start] == '0')
        return digits == 1 && start == 0;
    return true;
}

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx): "é" is two bytes and
// counts once.
std::size_t CharacterCount(const std::string &text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A block of cells, 1-based and inclusive; whole columns span every row.
struct Block {
    int FirstRow = 1, FirstColumn = 1, LastRow = 1, LastColumn = 1;
};

// "A" to "XFD" followed by an optional row number; false when it is neither.
bool ParseCorner(const std::string &text, int &row, int &column, bool &hasRow) {
    std::size_t i = 0;
    column = 0;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
        // Letters are digits of base 26 that run from 1 to 26: "AB" is 1 * 26 + 2 = 28, and "XFD"
        // is 16384, the last column. Testing the limit after each letter also keeps a long text
        // from overflowing the int.
        column = column * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
        if (column > MaxColumns)
            return false;
        ++i;
    }
    if (i == 0)
        return false;
    // Whatever follows the letters must be a row number, so any character left over counts as one
    // and has to pass the digit test below.
    hasRow = i < text.size();
    row = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        row = row * 10 + (text[i] - '0');
        if (row > MaxRows)
            return false;
    }
    // Rows start at 1, so "A0" is refused, while a bare column passes with row left at 0.
    return !hasRow || row >= 1;
}

// "A1", "A1:C3", "A:A", "B:D"; 1004 for anything else.
Block ParseReference(const std::string &reference) {
    const std::size_t colon = reference.find(':');
    const std::string first = reference.substr(0, colon);
    // A single corner serves as both ends, so "B2" is a block of one cell. A second colon stays in
    // this part and fails in ParseCorner.
    const std::string last = colon == std::string::npos ? first : reference.substr(colon + 1);
    Block block;
    bool firstHasRow = false;
    bool lastHasRow = false;
    // Both corners must be of the same kind: "A:C3" is refused, as it is neither whole columns nor
    // a block of cells.
    if (!ParseCorner(first, block.FirstRow, block.FirstColumn, firstHasRow) ||
        !ParseCorner(last, block.LastRow, block.LastColumn, lastHasRow) ||
        firstHasRow != lastHasRow)
        Refuse("Not a cell reference: " + reference);
    if (!firstHasRow) {
        block.FirstRow = 1;
        block.LastRow = MaxRows;
    }
    // Corners may come in either order, and rows and columns are put right separately: "C1:A3"
    // becomes A1:C3.
    if (block.LastRow < block.FirstRow)
        std::swap(block.FirstRow, block.LastRow);
    if (block.LastColumn < block.FirstColumn)
        std::swap(block.FirstColumn, block.LastColumn);
    return block;
}

struct Sheet {
    std::string Name;
    lxw_worksheet *Library = nullptr; // made when the workbook is materialised
    int CurrentRow = 0;               // the row the library holds; earlier ones are written
    // Extent of the cells that hold text, counted from A1; 0 means none yet. Empty texts do not
    // extend it.
    int UsedRows = 0, UsedColumns = 0;
    // Columns are 1-based here. An entry only grows, so a cell overwritten with a shorter text
    // still counts at its longest.
    std::map<int, std::size_t> LongestText; // column -> characters
};

class Book;
using BookList = std::vector<std::shared_ptr<Book>>;

} // namespace

// The session owns its open books, and each book points back weakly; a strong pointer back would
// keep both alive for good.
struct XlsxSession {
    std::shared_ptr<FileSystem> Files;
    BookList Open; // the last is the active workbook
    bool Visible = true;
    bool Running = true;
    // Numbers the books' provisional names and is not lowered when one closes, so no name comes
    // twice in a session.
    int BooksMade = 0;

    void CheckRunning() const {
        if (!Running)
            Refuse("The application has quit");
    }
};

namespace {

class Book : public SpreadsheetWorkbook, public std::enable_shared_from_this<Book> {
  public:
    Book(std::weak_ptr<XlsxSession> session, const std::string &name)
        : session_(std::move(session)) {
        // The braces zero the options not set here. Constant memory is what forces rows to be
        // written in order, see SetCell.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        // The name is provisional: Save replaces it before the library opens any file.
        library_ = workbook_new_opt(name.c_str(), &options);
        if (!library_)
            Refuse("Cannot create a workbook");
        sheets_.push_back(std::make_shared<Sheet>());
        sheets_.back()->Name = "Sheet1";
        sheetsMade_ = 1;
    }
    ~Book() override { Discard(); }

    std::shared_ptr<SpreadsheetSheets> Sheets() override;
    void Close(bool saveChanges, const std::string &fileName) override;

    void CheckOpen() const {
        if (!library_)
            Refuse("The workbook is closed");
    }

    // Frees the workbook without writing it.
    void Discard() {
        // Safe to repeat: the pointer is cleared after the first time, so Quit, Close and the
        // destructor can all come here. The Library pointers of the sheets are dead afterwards,
        // which is why users of them pass CheckOpen first.
        if (library_)
            lxw_workbook_free(library_);
        library_ = nullptr;
    }

    std::shared_ptr<Sheet> AddSheet() {
        CheckOpen();
        if (materialised_)
            Refuse("Sheets cannot be added once the workbook holds cells");
        auto sheet = std::make_shared<Sheet>();
        sheet->Name = FreeName();
        // The new sheet goes before the active one and becomes active itself, because active_
        // keeps its index: with Sheet1 active at 0, adding gives Sheet2, Sheet1, and 0 is now
        // Sheet2.
        sheets_.insert(sheets_.begin() + static_cast<std::ptrdiff_t>(active_), sheet);
        return sheet;
    }

    void Activate(const Sheet &sheet) {
        CheckOpen();
        active_ = IndexOf(sheet);
        // Before that, the index is enough: Materialise passes it on to the library.
        if (materialised_)
            worksheet_activate(sheet.Library);
    }

    void Rename(Sheet &sheet, const std::string &name) {
        CheckOpen();
        // Comes before the materialised test, so setting the name a sheet already has is accepted
        // at any time.
        if (name == sheet.Name)
            return;
        if (materialised_)
            Refuse("Sheets cannot be renamed once the workbook holds cells");
        const lxw_error error = workbook_validate_sheet_name(library_, name.c_str());
        if (error != LXW_NO_ERROR)
            RaiseLibrary(error, name);
        // The library does not know these sheets yet, so clashes have to be found here. Letter
        // case is ignored, and the sheet itself is left out so that "data" can become "Data".
        for (const auto &other : sheets_)
            if (other.get() != &sheet && EqualNoCase(other->Name, name))
                Refuse("A sheet of this name exists: " + name);
        sheet.Name = name;
    }

    // The library sheet, once every sheet has its final place and name.
    lxw_worksheet *Library(Sheet &sheet) {
        CheckOpen();
        Materialise();
        return sheet.Library;
    }

    std::shared_ptr<Sheet> ActiveSheet() const {
        CheckOpen();
        return sheets_[active_];
    }

  private:
    void Materialise() {
        if (materialised_)
            return;
        // The library keeps sheets in the order they are added and takes the name at that moment,
        // so this loop settles both.
        for (const auto &sheet : sheets_) {
            sheet->Library = workbook_add_worksheet(library_, sheet->Name.c_str());
            if (!sheet->Library)
                Refuse("Cannot add the sheet " + sheet->Name);
        }
        worksheet_activate(sheets_[active_]->Library);
        materialised_ = true;
    }

    // Compares by identity, not by name, so a rename does not matter.
    std::size_t IndexOf(const Sheet &sheet) const {
        for (std::size_t i = 0; i < sheets_.size(); ++i)
            if (sheets_[i].get() == &sheet)
                return i;
        Refuse("The sheet is not in this workbook");
    }

    std::string FreeName() {
        for (;;) {
            // The constructor made Sheet1, so the first try is Sheet2. A name taken by a rename is
            // skipped: if Sheet2 exists already, the next is Sheet3.
            std::string name = "Sheet" + std::to_string(++sheetsMade_);
            if (std::none_of(sheets_.begin(), sheets_.end(),
                             [&](const auto &s) { return EqualNoCase(s->Name, name); }))
                return name;
        }
    }

    void Forget() {
        // The session may be gone already; then there is no list to leave.
        if (auto session = session_.lock())
            std::erase_if(session->Open, [this](const auto &book) { return book.get() == this; });
    }

    void Save(const std::string &fileName);

    // Weak, since the session's list owns the book. Save needs it for the file system.
    std::weak_ptr<XlsxSession> session_;
    lxw_workbook *library_ = nullptr;
    std::vector<std::shared_ptr<Sheet>> sheets_; // in the order of the tabs
    std::size_t active_ = 0;
    int sheetsMade_ = 0;
    bool materialised_ = false;
};

class CellRange : public SpreadsheetRange {
  public:
    CellRange(std::shared_ptr<Book> book, std::shared_ptr<Sheet> sheet, Block block)
        : book_(std::move(book)), sheet_(std::move(sheet)), block_(block) {}

    void Select() override {
        // Going through Library means that selecting, too, fixes the names and places of the
        // sheets.
        worksheet_set_selection(book_->Library(*sheet_), Row0(block_.FirstRow),
                                Column0(block_.FirstColumn), Row0(block_.LastRow),
                                Column0(block_.LastColumn));
    }

    // The table around the range is the sheet's used block from A1: a report has one table.
    void AutoFilter() override {
        lxw_worksheet *library = book_->Library(*sheet_);
        // Only cells with text count, so a sheet given nothing but empty cells is refused as well.
        if (sheet_->UsedRows == 0)
            Refuse("AutoFilter needs a table around the range");
        // The library counts from 0 and includes the last cell: 5 used rows and 3 used columns
        // give 0, 0 to 4, 2.
        const lxw_error error = worksheet_autofilter(library, 0, 0, Row0(sheet_->UsedRows),
                                                     Column0(sheet_->UsedColumns));
        if (error != LXW_NO_ERROR)
            RaiseLibrary(error, sheet_->Name);
    }

    std::shared_ptr<SpreadsheetRange> EntireColumn() override {
        book_->CheckOpen();
        return std::make_shared<CellRange>(
            book_, sheet_, Block{1, block_.FirstColumn, MaxRows, block_.LastColumn});
    }

    void AutoFit() override {
        lxw_worksheet *library = book_->Library(*sheet_);
        // Widths reflect the cells written so far; cells set later do not widen the column unless
        // this runs again.
        for (int column = block_.FirstColumn; column <= block_.LastColumn; ++column) {
            const auto longest = sheet_->LongestText.find(column);
            const double width =
                longest == sheet_->LongestText.end()
                    ? LXW_DEF_COL_WIDTH
                    : std::min(MaxColumnWidth, static_cast<double>(longest->second) + 1);
            const lxw_error error =
                worksheet_set_column(library, Column0(column), Column0(column), width, nullptr);
            if (error != LXW_NO_ERROR)
                RaiseLibrary(error, sheet_->Name);
        }
    }

  private:
    // Blocks count from 1, the library from 0.
    static lxw_row_t Row0(int row) { return static_cast<lxw_row_t>(row - 1); }
    static lxw_col_t Column0(int column) { return static_cast<lxw_col_t>(column - 1); }

    std::shared_ptr<Book> book_;
    std::shared_ptr<Sheet> sheet_;
    Block block_;
};

class Worksheet : public SpreadsheetWorksheet {
  public:
    Worksheet(std::shared_ptr<Book> book, std::shared_ptr<Sheet> sheet)
        : book_(std::move(book)), sheet_(std::move(sheet)) {}

    void Activate() override { book_->Activate(*sheet_); }
    std::string Name() override {
        book_->CheckOpen();
        return sheet_->Name;
    }
    void SetName(const std::string &name) override { book_->Rename(*sheet_, name); }

    void SetCell(int row, int column, const std::string &typed) override {
        if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
            Refuse("No such cell: " + std::to_string(row) + ", " + std::to_string(column));
        lxw_worksheet *library = book_->Library(*sheet_);
        // The current row itself stays open, so its cells may come in any column order.
        if (row < sheet_->CurrentRow)
            Refuse("Rows are written in order; row " + std::to_string(row) + " is done");
        // A file name from disk need not be UTF-8 nor free of control characters, and one such
        // byte would make the whole sheet unreadable.
        std::string converted;
        if (!AreXmlCharacters(typed))
            converted = XmlCharacters(typed);
        const std::string &value = converted.empty() ? typed : converted;
        const auto r = static_cast<lxw_row_t>(row - 1);
        const auto c = static_cast<lxw_col_t>(column - 1);
        // The test runs on the converted text, the one that is really written. A string is written
        // as such, so "=A1" shows as those characters and is not calculated.
        const lxw_error error =
            IsPlainInteger(value) ? worksheet_write_number(
                                        library, r, c, std::strtod(value.c_str(), nullptr), nullptr)
                                  : worksheet_write_string(library, r, c, value.c_str(), nullptr);
        if (error != LXW_NO_ERROR)
            RaiseLibrary(error, sheet_->Name);
        // Moved only after a successful write. An empty text moves it as well, so it closes the
        // rows above although it adds nothing to the used block.
        sheet_->CurrentRow = row;
        if (value.empty())
            return;
        sheet_->UsedRows = std::max(sheet_->UsedRows, row);
        sheet_->UsedColumns = std::max(sheet_->UsedColumns, column);
        std::size_t &longest = sheet_->LongestText[column];
        longest = std::max(longest, CharacterCount(value));
    }

    std::shared_ptr<SpreadsheetRange> Columns(const std::string &columns) override {
        book_->CheckOpen();
        Block block = ParseReference(columns);
        // Rows in the reference are dropped: "A1:C3" means the whole of columns A to C here.
        block.FirstRow = 1;
        block.LastRow = MaxRows;
        return std::make_shared<CellRange>(book_, sheet_, block);
    }

  private:
    std::shared_ptr<Book> book_;
    std::shared_ptr<Sheet> sheet_;
};

class BookSheets : public SpreadsheetSheets {
  public:
    explicit BookSheets(std::shared_ptr<Book> book) : book_(std::move(book)) {}
    std::shared_ptr<SpreadsheetWorksheet> Add() override {
        auto sheet = book_->AddSheet();
        return std::make_shared<Worksheet>(book_, sheet);
    }

  private:
    std::shared_ptr<Book> book_;
};

std::shared_ptr<SpreadsheetSheets> Book::Sheets() {
    CheckOpen();
    // The handle shares ownership, so the book object outlives its removal from the session while
    // a caller still holds its sheets.
    return std::make_shared<BookSheets>(shared_from_this());
}

void Book::Close(bool saveChanges, const std::string &fileName) {
    CheckOpen();
    // Closed in every case, so a failed save leaves nothing open.
    Forget();
    if (!saveChanges) {
        Discard();
        return;
    }
    try {
        // A book in which no cell was ever set still has no library sheets; they are added now, so
        // it is saved with its empty sheets.
        Materialise();
    } catch (...) {
        Discard();
        throw;
    }
    Save(fileName);
}

// Everything a spreadsheet program needs to open the workbook, each sheet included.
void CheckPackage(const std::string &written, std::size_t sheets, const std::string &fileName) {
    const std::vector<ZipEntry> entries = ReadZipDirectory(written);
    std::vector<std::string> needed = {"[Content_Types].xml", "xl/workbook.xml"};
    // The library numbers the parts by sheet order, whatever the sheets are called. Two sheets
    // need sheet1.xml and sheet2.xml, so four entries in all with the two fixed ones.
    for (std::size_t k = 1; k <= sheets; ++k)
        needed.push_back("xl/worksheets/sheet" + std::to_string(k) + ".xml");
    for (const std::string &name : needed)
        if (std::none_of(entries.begin(), entries.end(), [&](const ZipEntry &entry) {
                return entry.Name == name && entry.Size > 0;
            }))
            Refuse("The workbook was not written whole (" + name + " is missing): " + fileName);
}

void Book::Save(const std::string &fileName) {
    // Locked for the whole save, so the file system stays alive until the file is in place.
    auto session = session_.lock();
    if (!session) {
        Discard();
        Refuse("The application has quit");
    }
    FileSystem &files = *session->Files;
    std::unique_ptr<PrivateFolder> folder;
    try {
        folder = files.CreatePrivateFolderBeside(fileName);
    } catch (...) {
        Discard();
        throw;
    }
    // The library opens its file by name, and only at close: a name in our private folder.
    const std::string temporary = folder->PathOf("workbook.xlsx");
    // The library allocated this name with the C allocator and will free it again, so its
    // replacement must come from strdup and not from new.
    std::free(library_->filename);
    library_->filename = ::strdup(temporary.c_str());
    lxw_error error = LXW_ERROR_MEMORY_MALLOC_FAILED;
    if (library_->filename)
        error = workbook_close(library_); // frees the workbook whatever the outcome
    else
        lxw_workbook_free(library_);
    // Both branches above have freed the workbook. Cleared before anything can throw, or the
    // destructor would free it a second time.
    library_ = nullptr;
    if (error != LXW_NO_ERROR)
        RaiseLibrary(error, fileName);
    // Checked before the target is touched: if this throws, the old file is still there.
    CheckPackage(temporary, sheets_.size(), fileName);
    files.ReplaceWith(temporary, fileName);
}

class SessionWorkbooks : public SpreadsheetWorkbooks {
  public:
    explicit SessionWorkbooks(std::shared_ptr<XlsxSession> session)
        : session_(std::move(session)) {}

    std::shared_ptr<SpreadsheetWorkbook> Add(int /*locale*/) override {
        session_->CheckRunning();
        auto book = std::make_shared<Book>(
            session_, "Book" + std::to_string(++session_->BooksMade) + ".xlsx");
        // Added at the end, which makes it the active workbook that Range works on.
        session_->Open.push_back(book);
        return book;
    }

  private:
    std::shared_ptr<XlsxSession> session_;
};

} // namespace

XlsxApplication::XlsxApplication(std::shared_ptr<FileSystem> fileSystem)
    : session_(std::make_shared<XlsxSession>()) {
    session_->Files = std::move(fileSystem);
}

XlsxApplication::~XlsxApplication() {
    // An application dropped without Quit still discards its workbooks; a destructor must not
    // throw, and there is nobody left to tell.
    try {
        // After Quit the session is no longer running, and a second Quit would be refused.
        if (session_->Running)
            Quit();
    } catch (...) {
    }
}

void XlsxApplication::SetVisible(bool visible, int /*locale*/) {
    session_->CheckRunning();
    session_->Visible = visible;
}

std::shared_ptr<SpreadsheetWorkbooks> XlsxApplication::Workbooks() {
    session_->CheckRunning();
    return std::make_shared<SessionWorkbooks>(session_);
}

std::shared_ptr<SpreadsheetRange> XlsxApplication::Range(const std::string &reference) {
    session_->CheckRunning();
    if (session_->Open.empty())
        Refuse("No workbook is open");
    const Block block = ParseReference(reference);
    // Taken from the list and sheet active at this moment; the range stays with them when another
    // book or sheet becomes active later.
    const auto &book = session_->Open.back();
    return std::make_shared<CellRange>(book, book->ActiveSheet(), block);
}

void XlsxApplication::Quit() {
    session_->CheckRunning();
    // Callers may still hold these books. Discarding frees the library's part at once and leaves
    // them closed, so a later call on them is refused.
    for (const auto &book : session_->Open)
        book->Discard();
    session_->Open.clear();
    session_->Running = false;
}

bool XlsxApplication::Visible() const {
    return session_->Visible;
}
bool XlsxApplication::Running() const {
    return session_->Running;
}
int XlsxApplication::OpenWorkbooks() const {
    return static_cast<int>(session_->Open.size());
}

XlsxSpreadsheetAutomation::XlsxSpreadsheetAutomation(std::shared_ptr<FileSystem> fileSystem)
    : fileSystem_(std::move(fileSystem)) {}

std::shared_ptr<SpreadsheetApplication> XlsxSpreadsheetAutomation::Attach() {
    throw Failure(ErrCannotCreateObject, "No spreadsheet application is running");
}

std::shared_ptr<SpreadsheetApplication> XlsxSpreadsheetAutomation::Create() {
    // Each application gets a session of its own, so books and Quit of one do not touch another;
    // only the file system is shared.
    return std::make_shared<XlsxApplication>(fileSystem_);
}

} // namespace platform
