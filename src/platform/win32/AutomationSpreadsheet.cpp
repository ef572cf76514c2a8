// SPDX-License-Identifier: MIT
#include "platform/win32/AutomationSpreadsheet.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Error.h"
#include "platform/win32/Dispatch.h"
#include "platform/win32/WideText.h"

namespace platform {

namespace {

using Microsoft::WRL::ComPtr;

// Drives a spreadsheet application over COM. AutomationSpreadsheet turns its ProgID into a class
// and either attaches to the running application or creates one; the Application it returns leads
// on to workbooks, sheets, worksheets and ranges. These classes are thin: a method makes one
// DispatchObject call by member name and wraps an object result in the next class. They share one
// Apartment, which ends with the last of them, so they belong on the thread that made the first.
constexpr std::int32_t ErrCannotCreateObject = 429;

// COM on the calling thread for as long as an object of the application lives: every object
// holds it and declares it first, so it ends after the object's own interface is released.
class Apartment {
  public:
    // S_FALSE, for a thread already initialized this way, is a success too and needs its own
    // CoUninitialize. A thread in another mode gives a failure, which must not be balanced, so the
    // result is kept for the destructor.
    Apartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~Apartment() {
        if (SUCCEEDED(result_))
            ::CoUninitialize();
    }
    // A copy would call CoUninitialize a second time for one initialization.
    Apartment(const Apartment &) = delete;
    Apartment &operator=(const Apartment &) = delete;

  private:
    HRESULT result_;
};
using SharedApartment = std::shared_ptr<Apartment>;

// The number is 429 whatever the HRESULT was; AutomationFailure supplies only the text, with the
// ProgID in the place of the member's name.
[[noreturn]] void CannotCreate(HRESULT result, const std::string &progId) {
    throw Failure(ErrCannotCreateObject,
                  AutomationFailure(result, nullptr, Wide(progId).c_str()).Text());
}

CLSID ClassOf(const std::string &progId) {
    CLSID id;
    const HRESULT result = ::CLSIDFromProgID(Wide(progId).c_str(), &id);
    if (FAILED(result))
        CannotCreate(result, progId);
    return id;
}

// Digits with at most one point and nothing else: "5", ".5" and "5." pass, while "", ".", "1.2.3"
// and "1e5" do not.
bool IsDecimalNumber(const std::string &text) {
    const auto digits =
        std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto points = std::count(text.begin(), text.end(), '.');
    return digits > 0 && points <= 1 && digits + points == static_cast<long>(text.size());
}

class Range : public SpreadsheetRange {
  public:
    Range(SharedApartment com, DispatchObject object)
        : com_(std::move(com)), object_(std::move(object)) {}

    void Select() override { object_.Call(L"Select", DispatchKind::Method); }
    void AutoFilter() override { object_.Call(L"AutoFilter", DispatchKind::Method); }
    std::shared_ptr<SpreadsheetRange> EntireColumn() override {
        return std::make_shared<Range>(com_, object_.Object(L"EntireColumn", DispatchKind::Get));
    }
    void AutoFit() override { object_.Call(L"AutoFit", DispatchKind::Method); }

  private:
    SharedApartment com_;
    DispatchObject object_;
};

class Worksheet : public SpreadsheetWorksheet {
  public:
    Worksheet(SharedApartment com, DispatchObject object)
        : com_(std::move(com)), object_(std::move(object)) {}

    void Activate() override { object_.Call(L"Activate", DispatchKind::Method); }
    std::string Name() override { return object_.Call(L"Name", DispatchKind::Get).Text(); }
    void SetName(const std::string &name) override {
        object_.Call(L"Name", DispatchKind::Put, {Variant(name)});
    }

    // Cells(row, column) = value: one call for the cell, as a script writes it.
    void SetCell(int row, int column, const std::string &value) override {
        // The value goes last, as Call expects for a Put. A value of "=A1" is sent as "'=A1".
        object_.Call(L"Cells", DispatchKind::Put,
                     {Variant(row), Variant(column), Variant(LiteralCellText(value))});
    }

    std::shared_ptr<SpreadsheetRange> Columns(const std::string &columns) override {
        return std::make_shared<Range>(
            com_, object_.Object(L"Columns", DispatchKind::Get, {Variant(columns)}));
    }

  private:
    SharedApartment com_;
    DispatchObject object_;
};

class Sheets : public SpreadsheetSheets {
  public:
    Sheets(SharedApartment com, DispatchObject object)
        : com_(std::move(com)), object_(std::move(object)) {}

    std::shared_ptr<SpreadsheetWorksheet> Add() override {
        return std::make_shared<Worksheet>(com_, object_.Object(L"Add", DispatchKind::Method));
    }

  private:
    SharedApartment com_;
    DispatchObject object_;
};

class Workbook : public SpreadsheetWorkbook {
  public:
    Workbook(SharedApartment com, DispatchObject object)
        : com_(std::move(com)), object_(std::move(object)) {}

    std::shared_ptr<SpreadsheetSheets> Sheets() override {
        // Inside this class the plain name Sheets means the method, so the class needs its
        // namespace.
        return std::make_shared<platform::Sheets>(com_,
                                                  object_.Object(L"Sheets", DispatchKind::Get));
    }

    // Without a file name the application is not given one.
    void Close(bool saveChanges, const std::string &fileName) override {
        // The arguments go by position: whether to save comes first, the file name second.
        std::vector<Variant> arguments{Variant(saveChanges)};
        if (!fileName.empty())
            arguments.emplace_back(fileName);
        object_.Call(L"Close", DispatchKind::Method, arguments);
    }

  private:
    SharedApartment com_;
    DispatchObject object_;
};

class Workbooks : public SpreadsheetWorkbooks {
  public:
    Workbooks(SharedApartment com, DispatchObject object)
        : com_(std::move(com)), object_(std::move(object)) {}

    // The locale goes with this one call; the workbook's later calls use Call's default again.
    std::shared_ptr<SpreadsheetWorkbook> Add(int locale) override {
        return std::make_shared<Workbook>(
            com_, object_.Object(L"Add", DispatchKind::Method, {}, static_cast<LCID>(locale)));
    }

  private:
    SharedApartment com_;
    DispatchObject object_;
};

class Application : public SpreadsheetApplication {
  public:
    Application(SharedApartment com, DispatchObject object, bool started)
        : com_(std::move(com)), object_(std::move(object)), mustQuit_(started) {}

    // An application started here and dropped, by a failure or a caller that forgot, must
    // not stay behind hidden; a destructor has nobody to tell when that fails too.
    ~Application() override {
        // The destructor's body runs before the members are destroyed, so the object and the
        // apartment are still there for the call. An exception leaving a destructor would end the
        // program, hence the catch.
        if (mustQuit_) {
            try {
                Quit();
            } catch (...) {
            }
        }
    }

    void SetVisible(bool visible, int locale) override {
        object_.Call(L"Visible", DispatchKind::Put, {Variant(visible)}, static_cast<LCID>(locale));
    }
    std::shared_ptr<SpreadsheetWorkbooks> Workbooks() override {
        return std::make_shared<platform::Workbooks>(
            com_, object_.Object(L"Workbooks", DispatchKind::Get));
    }
    std::shared_ptr<SpreadsheetRange> Range(const std::string &reference) override {
        return std::make_shared<platform::Range>(
            com_, object_.Object(L"Range", DispatchKind::Get, {Variant(reference)}));
    }
    void Quit() override {
        // Cleared before the call, so that a Quit that throws is not tried again by the
        // destructor.
        mustQuit_ = false;
        object_.Call(L"Quit", DispatchKind::Method);
    }

  private:
    SharedApartment com_;
    DispatchObject object_;
    bool mustQuit_;
};

} // namespace

AutomationSpreadsheet::AutomationSpreadsheet(std::string progId) : progId_(std::move(progId)) {}

std::shared_ptr<SpreadsheetApplication> AutomationSpreadsheet::Attach() {
    // COM must be up before the class is looked up. Declared first, it also outlasts the
    // interfaces below when a failure unwinds them.
    auto com = std::make_shared<Apartment>();
    const CLSID id = ClassOf(progId_);
    ComPtr<IUnknown> running;
    HRESULT result = ::GetActiveObject(id, nullptr, running.GetAddressOf());
    ComPtr<IDispatch> object;
    // The running object comes as IUnknown; asking it for IDispatch reuses result, so one test
    // covers both failures.
    if (SUCCEEDED(result))
        result = running.As(&object);
    if (FAILED(result))
        CannotCreate(result, progId_);
    // Not started here, so it is left running when the last reference goes.
    return std::make_shared<Application>(std::move(com), DispatchObject(std::move(object)), false);
}

std::shared_ptr<SpreadsheetApplication> AutomationSpreadsheet::Create() {
    auto com = std::make_shared<Apartment>();
    const CLSID id = ClassOf(progId_);
    ComPtr<IDispatch> object;
    const HRESULT result =
        ::CoCreateInstance(id, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER,
                           IID_PPV_ARGS(object.GetAddressOf()));
    if (FAILED(result))
        CannotCreate(result, progId_);
    // Started here, so the destructor quits it unless Quit was called.
    return std::make_shared<Application>(std::move(com), DispatchObject(std::move(object)), true);
}

// "-5" and "-.5" stay as they are, since a negative number is no formula, while "-A1" becomes
// "'-A1" and "-" alone becomes "'-". Text that begins with an apostrophe gets a second one: "'x"
// becomes "''x".
std::string LiteralCellText(const std::string &text) {
    if (text.empty())
        return text;
    const char first = text[0];
    const bool formula = first == '=' || first == '+' || first == '@' ||
                         (first == '-' && !IsDecimalNumber(text.substr(1)));
    return formula || first == '\'' ? "'" + text : text;
}

} // namespace platform
