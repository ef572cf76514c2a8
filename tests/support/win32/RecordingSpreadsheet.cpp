// SPDX-License-Identifier: MIT
#include "support/win32/RecordingSpreadsheet.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <map>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"
// after windows.h, which they need
#include <objbase.h>
#include <oleauto.h>

namespace {

// {6B1Fnnnn-9D47-4E0A-8C53-2A7E5B90D41F}, the tests' own, one for each server of a process.
CLSID ClassOfServer(unsigned number) {
    // Server 3 gets an id beginning 6B1F0003. Just the low 16 bits of the number are used, so ids
    // would repeat after 65536 servers in one process.
    return {0x6b1f0000u | (number & 0xffffu),
            0x9d47,
            0x4e0a,
            {0x8c, 0x53, 0x2a, 0x7e, 0x5b, 0x90, 0xd4, 0x1f}};
}

// What Invoke returns for a call on an object whose application has quit.
constexpr HRESULT ServerUnavailable = static_cast<HRESULT>(0x800706BA);
// The code Refuse gives to each refusal of the model; its low word, 0x03EC, is the 1004 noted
// here.
constexpr HRESULT ApplicationDefined = static_cast<HRESULT>(0x800A03EC); // 1004

constexpr int MaxRows = 1048576;
// The width AutoFit gives a column that has no cells.
constexpr double StandardWidth = 8.43;

// A BSTR carries its own length, so text with a null character inside is kept whole; a null BSTR
// counts as empty text.
std::string Utf8(BSTR text) {
    return text ? platform::Narrow(std::wstring_view(text, ::SysStringLen(text))) : std::string();
}

// Letters are digits from 1 to 26 with no zero, hence the column - 1 in both steps. For 28, 27 %
// 26 gives B and 27 / 26 leaves 1, which gives A: "AB".
std::string ColumnLetters(int column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

// Counts the characters of UTF-8 text by skipping continuation bytes, those of the form 10xxxxxx,
// so an accented letter stored in two bytes counts once.
std::size_t Characters(const std::string &text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Takes an optional minus, digits and at most one point: "-1.5" and ".5" pass, while "", "-", "+1"
// and "1e5" do not.
bool IsNumber(const std::string &text) {
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::string digits = text.substr(start);
    const auto figures =
        std::count_if(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto points = std::count(digits.begin(), digits.end(), '.');
    return figures > 0 && points <= 1 && figures + points == static_cast<long>(digits.size());
}

// Text as a user types it into a cell.
XlsxCell Typed(const std::string &text) {
    // A leading apostrophe forces text and is not stored itself: '12 becomes the string 12, not a
    // number.
    if (!text.empty() && text[0] == '\'')
        return {'s', text.substr(1)};
    // Tested before the formula signs, because a minus can begin either: "-5" is a number, "-A1" a
    // formula.
    if (IsNumber(text))
        return {'n', text};
    if (!text.empty() && std::string("=+-@").find(text[0]) != std::string::npos)
        return {'f', text};
    return {'s', text};
}

// The contents of one sheet. COM objects hold it through shared pointers, so a sheet or range
// object that a client still keeps has its model even after the workbook has left the
// application's list.
struct SheetModel {
    std::string Name;
    std::map<std::pair<int, int>, XlsxCell> Cells;
    std::map<int, double> Widths;
    std::string Filter;
};

// One workbook. Open turns false on Close or Quit, and the objects that belong to the book look at
// it before they answer, as they can outlive the closing.
struct BookModel {
    std::vector<std::shared_ptr<SheetModel>> Sheets; // in tab order
    // One of the entries of Sheets from the moment Workbooks.Add fills the book; adding a sheet
    // relies on finding it there.
    std::shared_ptr<SheetModel> Active;
    bool Open = true;
};

// What the objects of one application share. Running turns false at Quit and is not set again.
struct AppModel {
    std::vector<std::shared_ptr<BookModel>> Open; // the last is the active one
    bool Running = true;
    // Starts at 1 because a new workbook already has its "Sheet1", so the first sheet added is
    // "Sheet2". The count belongs to the application, so it runs on from one workbook to the next.
    int SheetsMade = 1;
};

// A block of one sheet, 1-based and inclusive.
struct Block {
    int FirstRow = 1, FirstColumn = 1, LastRow = 1, LastColumn = 1;
};

// Reads one end of a reference, letters first and then digits. "AB12" gives column 1 * 26 + 2 = 28
// and row 12; "C" gives column 3, row 0 and hasRow false. Other characters, such as a dollar sign,
// make it fail.
bool ParseCorner(const std::string &text, int &row, int &column, bool &hasRow) {
    std::size_t i = 0;
    column = 0;
    for (; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])); ++i)
        column = column * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
    hasRow = i < text.size();
    row = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        row = row * 10 + (text[i] - '0');
    }
    // 16384 is column XFD, the last one allowed here; a row is checked only when one was written.
    return column > 0 && column <= 16384 && (!hasRow || (row >= 1 && row <= MaxRows));
}

// "B3" gives a block of that one cell, "A1:C5" the rectangle, "A:C" three whole columns. Nothing
// is returned for a bad corner or for a mix such as "A1:C".
std::optional<Block> ParseReference(const std::string &reference) {
    const std::size_t colon = reference.find(':');
    const std::string first = reference.substr(0, colon);
    const std::string last = colon == std::string::npos ? first : reference.substr(colon + 1);
    Block block;
    bool firstHasRow = false, lastHasRow = false;
    if (!ParseCorner(first, block.FirstRow, block.FirstColumn, firstHasRow) ||
        !ParseCorner(last, block.LastRow, block.LastColumn, lastHasRow) ||
        firstHasRow != lastHasRow)
        return std::nullopt;
    // Without row numbers ParseCorner left both rows at 0, so the full height is filled in.
    if (!firstHasRow) {
        block.FirstRow = 1;
        block.LastRow = MaxRows;
    }
    return block;
}

// An error to give a client. Fail queues these with the start of a call's text in Call; Refuse
// throws one with Call empty, as it applies to the call being answered.
struct Failing {
    std::string Call;
    HRESULT Scode;
    std::uint16_t WCode;
    std::string Description;
};

} // namespace

// Everything the recorder reports, held jointly by it, the class factory and every COM object, so
// an object released after the recorder is gone can still lower the Live count.
struct RecordingSpreadsheet::State {
    std::string ProgId;
    std::vector<std::string> Calls;
    // In the order they were queued; each entry is removed when it strikes.
    std::vector<Failing> Failures;
    std::map<std::string, XlsxBook> Saved;
    // COM objects not yet destroyed, applications included. The class factory is not counted.
    int Live = 0;
    // Raised when an application object is made and lowered only by its Quit, so an application
    // that was released without Quit still shows here.
    int Running = 0;
    int Made = 0;
    DWORD Registration = 0;
    CLSID Server{};
    // Holds a reference of its own from StartRunning until the destructor; null when StartRunning
    // was not called.
    IUnknown *RunningApplication = nullptr;
    DWORD RunningRegistration = 0;
};

namespace {

using State = RecordingSpreadsheet::State;

// An argument as the call record shows it.
std::string Shown(const VARIANT &value) {
    switch (value.vt) {
    case VT_BSTR:
        return "\"" + Utf8(value.bstrVal) + "\"";
    case VT_BOOL:
        return value.boolVal ? "true" : "false";
    // Automation marks an optional argument that was left out with an error variant.
    case VT_ERROR:
        return "missing";
    default: {
        // The conversion writes to a variant of its own, which leaves the caller's argument
        // untouched despite the const_cast and must be cleared afterwards to free its string.
        VARIANT text;
        ::VariantInit(&text);
        // Stays in the record for a value that has no text form, such as an object that cannot be
        // converted.
        std::string shown = "?";
        if (SUCCEEDED(::VariantChangeType(&text, const_cast<VARIANT *>(&value), 0, VT_BSTR)))
            shown = Utf8(text.bstrVal);
        ::VariantClear(&text);
        return shown;
    }
    }
}

enum class Kind { Method, Get, Put };

// One call as the object receives it, arguments in the order a caller writes them.
struct Call {
    // Spelled as in the member table, whatever case the client used.
    std::string Member;
    Kind How;
    // Points into the caller's parameters, so a Call must not be kept beyond the Invoke that built
    // it.
    std::vector<const VARIANT *> Arguments;

    // Gives an empty string both for an argument that was not passed and for one that cannot be
    // turned into text, so callers need not check the count.
    std::string Text(int index) const {
        if (index < 0 || index >= static_cast<int>(Arguments.size()))
            return {};
        VARIANT text;
        ::VariantInit(&text);
        std::string value;
        if (SUCCEEDED(
                ::VariantChangeType(&text, const_cast<VARIANT *>(Arguments[index]), 0, VT_BSTR)))
            value = Utf8(text.bstrVal);
        ::VariantClear(&text);
        return value;
    }
    int Number(int index) const { return std::stoi(Text(index)); }
};

// IDispatch by name over a table of members; counts itself among the live objects.
class Object : public IDispatch {
  public:
    // The order of the members fixes their ids: the first gets 1, the next 2. Answer compares with
    // the same spellings, so a name changed in the table must be changed there too.
    Object(std::shared_ptr<State> state, const char *className, std::vector<std::wstring> members)
        : state_(std::move(state)), class_(className), members_(std::move(members)) {
        ++state_->Live;
    }
    // Virtual because Release deletes the object through this base class.
    virtual ~Object() { --state_->Live; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **out) override {
        if (id == IID_IUnknown || id == IID_IDispatch) {
            *out = static_cast<IDispatch *>(this);
            // The pointer handed out carries a reference that the client must release.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local, since the counter goes with the object when it is deleted.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    // No type information is offered, so a client has to look members up by name.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **info) override {
        *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID,
                                            DISPID *ids) override {
        HRESULT result = S_OK;
        for (UINT k = 0; k < count; ++k) {
            ids[k] = DISPID_UNKNOWN;
            // names[0] is the member and those after it are names of its arguments, none of which
            // are known here: they keep the unknown id, and the call as a whole reports failure.
            if (k > 0) {
                result = DISP_E_UNKNOWNNAME;
                continue;
            }
            const auto found =
                std::find_if(members_.begin(), members_.end(), [&](const std::wstring &member) {
                    // Automation names ignore case, so "autofit" finds "AutoFit".
                    return ::_wcsicmp(member.c_str(), names[k]) == 0;
                });
            if (found == members_.end())
                result = DISP_E_UNKNOWNNAME;
            else
                ids[k] = static_cast<DISPID>(found - members_.begin()) + 1;
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID locale, WORD flags,
                                     DISPPARAMS *parameters, VARIANT *result, EXCEPINFO *exception,
                                     UINT *) override {
        // Ids are positions in the member table plus one; this keeps the index below in range.
        if (id < 1 || id > static_cast<DISPID>(members_.size()))
            return DISP_E_MEMBERNOTFOUND;
        Call call;
        call.Member = platform::Narrow(members_[static_cast<std::size_t>(id - 1)]);
        // A get may come as a method too, as scripts call a property with arguments.
        call.How = flags & DISPATCH_PROPERTYPUT   ? Kind::Put
                   : flags & DISPATCH_PROPERTYGET ? Kind::Get
                                                  : Kind::Method;
        // Automation passes arguments last to first, with the named ones at the front, so the loop
        // goes backwards and stops before those. For Cells(2, 3) = "x" the array holds "x", 3, 2,
        // and the loop collects 2 and then 3.
        for (UINT k = parameters->cArgs; k-- > parameters->cNamedArgs;)
            call.Arguments.push_back(&parameters->rgvarg[k]);
        // The new value of a property comes as the one named argument; added last, it follows the
        // indexes, which gives 2, 3, "x" in the example.
        if (call.How == Kind::Put && parameters->cNamedArgs == 1)
            call.Arguments.push_back(&parameters->rgvarg[0]);
        // Recorded before anything can go wrong, so refused calls appear too, and the text is
        // ready for the failure lookup that follows.
        Record(call, locale);
        if (result)
            ::VariantInit(result);

        // A queued failure is looked for first, so it strikes even when the application has quit.
        // The call is then not answered, which leaves the model unchanged.
        std::optional<Failing> failing = Failure(state_->Calls.back());
        if (!failing && !Alive())
            failing = Failing{"", ServerUnavailable, 0, ""};
        if (!failing) {
            try {
                failing = Answer(call, result);
            } catch (const Failing &refused) {
                failing = refused;
            }
        }
        if (!failing)
            return S_OK;
        // Releases anything an answer had already put there, since the client now gets an error
        // instead of a result.
        if (result)
            ::VariantClear(result);
        // Without a description the code itself is the return value, as when the connection fails.
        // With one, the client gets DISP_E_EXCEPTION and finds the details in the exception
        // record.
        if (failing->Description.empty())
            return failing->Scode;
        if (exception) {
            *exception = EXCEPINFO{};
            exception->wCode = failing->WCode;
            // Only one of the two codes may be set: a non-zero wCode makes scode 0.
            exception->scode = failing->WCode ? 0 : failing->Scode;
            exception->bstrSource = ::SysAllocString(L"Recording spreadsheet");
            exception->bstrDescription =
                ::SysAllocString(platform::Wide(failing->Description).c_str());
        }
        return DISP_E_EXCEPTION;
    }

  protected:
    // Answers a recorded call; a refusal is thrown as a Failing.
    virtual std::optional<Failing> Answer(const Call &call, VARIANT *result) = 0;
    // Whether the application this object belongs to still runs.
    virtual bool Alive() const = 0;

    // Leaves Answer at once; Invoke catches the exception, so it does not cross the COM boundary.
    [[noreturn]] static void Refuse(const std::string &why) {
        throw Failing{"", ApplicationDefined, 0, why};
    }

    // Hands the first reference of a newly made object to the result. A client that asked for no
    // result cannot release it, so it is released here; otherwise the object would stay in the
    // Live count.
    static void Return(VARIANT *result, IDispatch *object) {
        if (!result) {
            object->Release();
            return;
        }
        result->vt = VT_DISPATCH;
        result->pdispVal = object;
    }
    static void ReturnText(VARIANT *result, const std::string &text) {
        if (!result)
            return;
        result->vt = VT_BSTR;
        result->bstrVal = ::SysAllocString(platform::Wide(text).c_str());
    }

    std::shared_ptr<State> state_;

  private:
    // Writes the line tests compare with: Worksheet.Cells = 2, 3, "x" for a put, Workbooks.Add()
    // for a method, and Worksheet.Name for a get without arguments.
    void Record(const Call &call, LCID locale) {
        std::string text = class_ + "." + call.Member;
        if (call.How == Kind::Put) {
            text += " = ";
            for (std::size_t k = 0; k < call.Arguments.size(); ++k)
                text += (k ? ", " : "") + Shown(*call.Arguments[k]);
        } else if (call.How == Kind::Method || !call.Arguments.empty()) {
            text += "(";
            for (std::size_t k = 0; k < call.Arguments.size(); ++k)
                text += (k ? ", " : "") + Shown(*call.Arguments[k]);
            text += ")";
        }
        // Shown only when a client passes another locale, so a call made with 1033 ends in "
        // [1033]".
        if (locale != LOCALE_USER_DEFAULT)
            text += " [" + std::to_string(locale) + "]";
        state_->Calls.push_back(text);
    }

    // Finds the first queued failure whose Call begins the recorded text: "Range." strikes the
    // next call on a range, and an empty Call strikes whichever call comes next.
    std::optional<Failing> Failure(const std::string &text) {
        auto &failures = state_->Failures;
        const auto found = std::find_if(failures.begin(), failures.end(), [&](const Failing &f) {
            return text.compare(0, f.Call.size(), f.Call) == 0;
        });
        if (found == failures.end())
            return std::nullopt;
        // Copied first, as erasing destroys the entry that found refers to.
        Failing failing = *found;
        failures.erase(found);
        return failing;
    }

    // Starts at 1 for the code that creates the object; Return, StartRunning and the factory each
    // pass on or release that reference.
    std::atomic<ULONG> references_{1};
    std::string class_;
    std::vector<std::wstring> members_;
};

// An object of one application, which answers only while the application runs.
class AppObject : public Object {
  public:
    AppObject(std::shared_ptr<State> state, std::shared_ptr<AppModel> app, const char *className,
              std::vector<std::wstring> members)
        : Object(std::move(state), className, std::move(members)), app_(std::move(app)) {}

  protected:
    bool Alive() const override { return app_->Running; }
    std::shared_ptr<AppModel> app_;
};

// A block of cells on one sheet. Select has no branch in Answer, so it succeeds with no effect
// beyond its line in the record.
class RangeObject : public AppObject {
  public:
    RangeObject(std::shared_ptr<State> state, std::shared_ptr<AppModel> app,
                std::shared_ptr<BookModel> book, std::shared_ptr<SheetModel> sheet, Block block)
        : AppObject(std::move(state), std::move(app), "Range",
                    {L"Select", L"AutoFilter", L"EntireColumn", L"AutoFit"}),
          book_(std::move(book)), sheet_(std::move(sheet)), block_(block) {}

  protected:
    std::optional<Failing> Answer(const Call &call, VARIANT *result) override {
        if (!book_->Open)
            Refuse("The workbook is closed");
        // The filter covers the sheet from A1 to the last used row and column, whatever block the
        // range has. With cells at (1, 1) and (5, 3) it becomes "A1:C5"; a sheet without cells
        // refuses.
        if (call.Member == "AutoFilter") {
            if (sheet_->Cells.empty())
                Refuse("AutoFilter method of Range class failed");
            int rows = 0, columns = 0;
            for (const auto &[at, cell] : sheet_->Cells) {
                rows = std::max(rows, at.first);
                columns = std::max(columns, at.second);
            }
            sheet_->Filter = "A1:" + ColumnLetters(columns) + std::to_string(rows);
        } else if (call.Member == "EntireColumn") {
            // Gives a new range with the same columns at full height and leaves this one as it
            // was.
            Return(result, new RangeObject(state_, app_, book_, sheet_,
                                           {1, block_.FirstColumn, MaxRows, block_.LastColumn}));
        } else if (call.Member == "AutoFit") {
            // Each column gets its longest value in characters plus one, taken over all rows of
            // the sheet and not just those of the block: a column whose longest text is "Total"
            // becomes 6 wide.
            for (int column = block_.FirstColumn; column <= block_.LastColumn; ++column) {
                std::size_t longest = 0;
                for (const auto &[at, cell] : sheet_->Cells)
                    if (at.second == column)
                        longest = std::max(longest, Characters(cell.Value));
                sheet_->Widths[column] = longest ? static_cast<double>(longest) + 1 : StandardWidth;
            }
        }
        return std::nullopt;
    }

  private:
    std::shared_ptr<BookModel> book_;
    std::shared_ptr<SheetModel> sheet_;
    Block block_;
};

// One sheet of a workbook. It shares the sheet's model with the ranges it hands out, so what is
// written here is what their AutoFit and AutoFilter measure.
class WorksheetObject : public AppObject {
  public:
    WorksheetObject(std::shared_ptr<State> state, std::shared_ptr<AppModel> app,
                    std::shared_ptr<BookModel> book, std::shared_ptr<SheetModel> sheet)
        : AppObject(std::move(state), std::move(app), "Worksheet",
                    {L"Activate", L"Name", L"Cells", L"Columns"}),
          book_(std::move(book)), sheet_(std::move(sheet)) {}

  protected:
    std::optional<Failing> Answer(const Call &call, VARIANT *result) override {
        if (!book_->Open)
            Refuse("The workbook is closed");
        if (call.Member == "Activate") {
            // Application.Range reads this when it is called, so it decides which sheet later
            // ranges lie on.
            book_->Active = sheet_;
        } else if (call.Member == "Name" && call.How == Kind::Put) {
            const std::string name = call.Text(0);
            // Names must differ by more than case within a workbook. The sheet itself is left out
            // of the comparison, so it can be given its own name again or a change of case.
            for (const auto &other : book_->Sheets)
                if (other != sheet_ && ::_stricmp(other->Name.c_str(), name.c_str()) == 0)
                    Refuse("That name is already taken. Try a different one.");
            // The length is counted in UTF-8 bytes, from 1 to 31.
            if (name.empty() || name.size() > 31 ||
                name.find_first_of(":\\/?*[]") != std::string::npos)
                Refuse("You typed an invalid name for a sheet or chart.");
            sheet_->Name = name;
        } else if (call.Member == "Name") {
            ReturnText(result, sheet_->Name);
        } else if (call.Member == "Cells" && call.How == Kind::Put) {
            // A put brings row, column and value in that order, as Invoke arranged them.
            const int row = call.Number(0);
            const int column = call.Number(1);
            if (row < 1 || row > MaxRows || column < 1 || column > 16384)
                Refuse("Application-defined or object-defined error");
            const XlsxCell typed = Typed(call.Text(2));
            // Writing empty text removes the cell, so an emptied cell no longer counts towards the
            // used area or a snapshot. A single apostrophe does the same, as Typed strips it.
            if (typed.Value.empty())
                sheet_->Cells.erase({row, column});
            else
                sheet_->Cells[{row, column}] = typed;
        } else if (call.Member == "Columns") {
            // "B:D" gives columns 2 to 4 at full height; rows written in the reference are
            // dropped, so "B2:D5" gives the same.
            const std::optional<Block> block = ParseReference(call.Text(0));
            if (!block)
                Refuse("Application-defined or object-defined error");
            Return(result, new RangeObject(state_, app_, book_, sheet_,
                                           {1, block->FirstColumn, MaxRows, block->LastColumn}));
        }
        return std::nullopt;
    }

  private:
    std::shared_ptr<BookModel> book_;
    std::shared_ptr<SheetModel> sheet_;
};

// The sheet collection of one workbook. Its only member is Add, so Answer does not look at which
// member was called.
class SheetsObject : public AppObject {
  public:
    SheetsObject(std::shared_ptr<State> state, std::shared_ptr<AppModel> app,
                 std::shared_ptr<BookModel> book)
        : AppObject(std::move(state), std::move(app), "Sheets", {L"Add"}), book_(std::move(book)) {}

  protected:
    // A new sheet goes before the active one and becomes the active one.
    std::optional<Failing> Answer(const Call &, VARIANT *result) override {
        if (!book_->Open)
            Refuse("The workbook is closed");
        auto sheet = std::make_shared<SheetModel>();
        sheet->Name = "Sheet" + std::to_string(++app_->SheetsMade);
        // The search finds the active sheet, because Active is an entry of Sheets; the insertion
        // then puts the new sheet just before it in tab order.
        const auto at = std::find(book_->Sheets.begin(), book_->Sheets.end(), book_->Active);
        book_->Sheets.insert(at, sheet);
        book_->Active = sheet;
        Return(result, new WorksheetObject(state_, app_, book_, sheet));
        return std::nullopt;
    }

  private:
    std::shared_ptr<BookModel> book_;
};

// Copies a workbook into the form ReadXlsx returns, so tests can examine both alike. The used size
// comes from the cells: an empty sheet has 0 rows and columns, and one with a single cell at (4,
// 2) has 4 and 2.
XlsxBook Snapshot(const BookModel &book) {
    XlsxBook saved;
    saved.Active = book.Active->Name;
    for (const auto &sheet : book.Sheets) {
        XlsxSheet read;
        read.Name = sheet->Name;
        read.Filter = sheet->Filter;
        read.Cells = sheet->Cells;
        for (const auto &[at, cell] : sheet->Cells) {
            read.MaxRow = std::max(read.MaxRow, at.first);
            read.MaxColumn = std::max(read.MaxColumn, at.second);
        }
        // The model keys widths by number and the reader's form by letters, so column 3 becomes
        // "C".
        for (const auto &[column, width] : sheet->Widths)
            read.Widths[ColumnLetters(column)] = width;
        saved.Sheets.push_back(read);
    }
    return saved;
}

// One workbook, with two members: Sheets is answered first, so everything after that branch in
// Answer is Close.
class WorkbookObject : public AppObject {
  public:
    WorkbookObject(std::shared_ptr<State> state, std::shared_ptr<AppModel> app,
                   std::shared_ptr<BookModel> book)
        : AppObject(std::move(state), std::move(app), "Workbook", {L"Sheets", L"Close"}),
          book_(std::move(book)) {}

  protected:
    std::optional<Failing> Answer(const Call &call, VARIANT *result) override {
        if (!book_->Open)
            Refuse("The workbook is closed");
        if (call.Member == "Sheets") {
            Return(result, new SheetsObject(state_, app_, book_));
            return std::nullopt;
        }
        // Closed whatever the save does, as the port has it.
        book_->Open = false;
        // Taken off the list, the workbook can no longer be the active one, and Application.Range
        // falls back to the one opened before it.
        std::erase(app_->Open, book_);
        // Saves only when the first argument is a boolean that is true; a missing argument or
        // another type closes the workbook without saving.
        const bool save = !call.Arguments.empty() && call.Arguments[0]->vt == VT_BOOL &&
                          call.Arguments[0]->boolVal;
        if (!save)
            return std::nullopt;
        const std::string path = call.Text(1);
        // For C:\out\a.xlsx this is C:\out. A path without any separator yields itself, which the
        // condition below refuses.
        const std::wstring folder = platform::Wide(path.substr(0, path.find_last_of("\\/")));
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (path.find_first_of("\\/") == std::string::npos ||
            attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            Refuse("Cannot access '" + path + "'.");
        // No file is written; the copy is kept under the path exactly as the client gave it, and a
        // later save to the same path replaces it.
        state_->Saved[path] = Snapshot(*book_);
        return std::nullopt;
    }

  private:
    std::shared_ptr<BookModel> book_;
};

// The workbook collection of one application; Add is its only member, so the call itself is not
// examined.
class WorkbooksObject : public AppObject {
  public:
    WorkbooksObject(std::shared_ptr<State> state, std::shared_ptr<AppModel> app)
        : AppObject(std::move(state), std::move(app), "Workbooks", {L"Add"}) {}

  protected:
    std::optional<Failing> Answer(const Call &, VARIANT *result) override {
        auto book = std::make_shared<BookModel>();
        auto sheet = std::make_shared<SheetModel>();
        sheet->Name = "Sheet1";
        book->Sheets.push_back(sheet);
        book->Active = sheet;
        // The end of the list is the active place, so a new workbook becomes the one
        // Application.Range works on.
        app_->Open.push_back(book);
        Return(result, new WorkbookObject(state_, app_, book));
        return std::nullopt;
    }
};

// The root of one application: it makes the model that the objects reached from it share. Visible
// is only recorded.
class ApplicationObject : public AppObject {
  public:
    explicit ApplicationObject(std::shared_ptr<State> state)
        : AppObject(std::move(state), std::make_shared<AppModel>(), "Application",
                    {L"Visible", L"Workbooks", L"Range", L"Quit"}) {
        ++state_->Running;
        ++state_->Made;
    }

  protected:
    std::optional<Failing> Answer(const Call &call, VARIANT *result) override {
        if (call.Member == "Workbooks") {
            Return(result, new WorkbooksObject(state_, app_));
        } else if (call.Member == "Range") {
            if (app_->Open.empty())
                Refuse("No workbook is open");
            const std::optional<Block> block = ParseReference(call.Text(0));
            if (!block)
                Refuse("Method 'Range' of object '_Global' failed");
            // The sheet is settled at the time of the call: a range already handed out stays on
            // its sheet when another is activated later.
            const auto &book = app_->Open.back();
            Return(result, new RangeObject(state_, app_, book, book->Active, *block));
        } else if (call.Member == "Quit") {
            // Books are marked closed one by one, since clients may still hold objects that belong
            // to them after the list is cleared.
            for (const auto &book : app_->Open)
                book->Open = false;
            app_->Open.clear();
            app_->Running = false;
            // Cannot be lowered twice for one application: once Running is false, Invoke turns
            // calls away before they reach Answer.
            --state_->Running;
        }
        return std::nullopt;
    }
};

// Makes a new application for each creation request, all of them reporting to the same state.
class Factory : public IClassFactory {
  public:
    explicit Factory(std::shared_ptr<State> state) : state_(std::move(state)) {}
    virtual ~Factory() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **out) override {
        if (id == IID_IUnknown || id == IID_IClassFactory) {
            *out = static_cast<IClassFactory *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID id, void **out) override {
        *out = nullptr;
        // COM's rule for a class that cannot be made part of another object.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *application = new ApplicationObject(state_);
        const HRESULT result = application->QueryInterface(id, out);
        // Gives up the reference from new. After a successful query the client's is the only one
        // left; after a refused one this deletes the object.
        application->Release();
        return result;
    }
    // Nothing to hold open: the server lives inside the test process.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  private:
    std::shared_ptr<State> state_;
    std::atomic<ULONG> references_{1};
};

std::wstring ClassKey(const std::string &progId) {
    return L"Software\\Classes\\" + platform::Wide(progId);
}

// Writes the class id as the default value of the key's CLSID subkey, where COM looks up a program
// id. A failure passes silently here; the constructor finds out through Registered.
void SetClass(HKEY root, const std::wstring &key, const wchar_t *classId) {
    HKEY opened = nullptr;
    if (::RegCreateKeyExW(root, (key + L"\\CLSID").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                          &opened, nullptr) != ERROR_SUCCESS)
        return;
    ::RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(classId),
                     static_cast<DWORD>((::wcslen(classId) + 1) * sizeof(wchar_t)));
    ::RegCloseKey(opened);
}

// Asks COM itself, as a client would, and compares the id, so a key that was written but is not
// seen, or that names another server, counts as not registered.
bool Registered(const std::string &progId, const CLSID &server) {
    CLSID id;
    return SUCCEEDED(::CLSIDFromProgID(platform::Wide(progId).c_str(), &id)) && id == server;
}

} // namespace

RecordingSpreadsheet::RecordingSpreadsheet() : state_(std::make_shared<State>()) {
    static std::atomic<unsigned> made{0};
    // Numbers the servers of this process, so several recorders can exist side by side with their
    // own class and program ids.
    const unsigned number = made.fetch_add(1);
    const CLSID server = ClassOfServer(number);
    state_->Server = server;
    // The process id keeps the registry keys of test programs running at the same time apart.
    state_->ProgId = "Pennaroc.RecordingSpreadsheet." + std::to_string(::GetCurrentProcessId()) +
                     "." + std::to_string(number);
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    wchar_t classId[64];
    ::StringFromGUID2(server, classId, 64);
    // The user's classes, as the platform merges them into its classes; Wine 8 does not, and
    // takes its classes as they are.
    SetClass(HKEY_CURRENT_USER, ClassKey(state_->ProgId), classId);
    // The second place is written only when the first was not enough. The destructor clears both
    // without knowing which was used.
    if (!Registered(state_->ProgId, server))
        SetClass(HKEY_CLASSES_ROOT, platform::Wide(state_->ProgId), classId);
    EXPECT_TRUE(Registered(state_->ProgId, server)) << state_->ProgId;
    // COM takes its own reference at registration, so the one from new is released right after;
    // the factory then lives until the class is revoked.
    auto *factory = new Factory(state_);
    const HRESULT result = ::CoRegisterClassObject(server, factory, CLSCTX_LOCAL_SERVER,
                                                   REGCLS_MULTIPLEUSE, &state_->Registration);
    factory->Release();
    // Expectations rather than assertions, because a fatal assertion returns from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(SUCCEEDED(result)) << std::hex << result;
}

RecordingSpreadsheet::~RecordingSpreadsheet() {
    // The entry for the running application is withdrawn before its reference is released, so no
    // client can find it any more; COM itself is closed last, as the calls before it need it.
    if (state_->RunningApplication) {
        ::RevokeActiveObject(state_->RunningRegistration, nullptr);
        state_->RunningApplication->Release();
    }
    ::CoRevokeClassObject(state_->Registration);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, ClassKey(state_->ProgId).c_str());
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, platform::Wide(state_->ProgId).c_str());
    ::CoUninitialize();
}

// Makes an application that clients can find already running. It counts as made, running and live
// like one a client creates, and a recorder can have one at most.
void RecordingSpreadsheet::StartRunning() {
    ASSERT_EQ(state_->RunningApplication, nullptr);
    IUnknown *application = static_cast<IDispatch *>(new ApplicationObject(state_));
    // A strong registration keeps a reference of its own, so the application stays available even
    // when its clients have released theirs.
    const HRESULT result = ::RegisterActiveObject(application, state_->Server, ACTIVEOBJECT_STRONG,
                                                  &state_->RunningRegistration);
    ASSERT_TRUE(SUCCEEDED(result)) << std::hex << result;
    // Keeps the reference from new, which the destructor releases.
    state_->RunningApplication = application;
}

const std::string &RecordingSpreadsheet::ProgId() const {
    return state_->ProgId;
}

// Returns a copy, so a list taken earlier does not grow with later calls.
std::vector<std::string> RecordingSpreadsheet::Calls() const {
    return state_->Calls;
}

// Queues one failure for the next call whose recorded text starts with call, such as
// "Workbook.Close". With an empty description the client gets scode as the plain return value and
// wCode is not used; otherwise both texts and codes travel as an exception.
void RecordingSpreadsheet::Fail(const std::string &call, std::int32_t scode, std::uint16_t wCode,
                                const std::string &description) {
    state_->Failures.push_back({call, static_cast<HRESULT>(scode), wCode, description});
}

// Zero once clients have released all they were given, unless StartRunning was used: its
// application stays counted while the recorder holds it.
int RecordingSpreadsheet::LiveObjects() const {
    return state_->Live;
}

// Tells whether a client quit what it started; releasing alone does not lower it.
int RecordingSpreadsheet::RunningApplications() const {
    return state_->Running;
}

// Counts every application made, those that have quit included.
int RecordingSpreadsheet::ApplicationsMade() const {
    return state_->Made;
}

// Compares the path as text, so another spelling of the same file is not found.
bool RecordingSpreadsheet::WasSaved(const std::string &path) const {
    return state_->Saved.count(path) == 1;
}

XlsxBook RecordingSpreadsheet::Saved(const std::string &path) const {
    const auto found = state_->Saved.find(path);
    if (found == state_->Saved.end()) {
        // Fails the test without stopping it, so an empty workbook is returned for the checks that
        // follow.
        ADD_FAILURE() << "nothing saved as " << path;
        return {};
    }
    return found->second;
}
