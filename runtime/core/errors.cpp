// Raising errors, the per-statement check, the error dialog and the
// critical errors that end the process at once.
#include "runtime/core/errors.h"

#include <atomic>
#include <cstdio>
#include <string>
#include "platform/plat_msgbox.h"
#include "platform/plat_process.h"
#include "platform/plat_time.h"
#include "runtime/core/control.h"
#include "runtime/core/front_end.h"

namespace {

// Pairs an error code with the message shown in the error dialog.
struct ErrorMessage {
    ErrorCode code;
    const char* text;
};

// Searched linearly, so the first entry for a code wins. A code missing here makes rt_report_error
// show "Unprintable error".
constexpr ErrorMessage ERROR_MESSAGES[] = {
    {ERR_NEXT_WITHOUT_FOR, "NEXT without FOR"},
    {ERR_SYNTAX, "Syntax error"},
    {ERR_RETURN_WITHOUT_GOSUB, "RETURN without GOSUB"},
    {ERR_OUT_OF_DATA, "Out of DATA"},
    {ERR_ILLEGAL_FUNCTION_CALL, "Illegal function call"},
    {ERR_OVERFLOW, "Overflow"},
    {ERR_OUT_OF_MEMORY, "Out of memory"},
    {ERR_LABEL_NOT_DEFINED, "Label not defined"},
    {ERR_SUBSCRIPT_OUT_OF_RANGE, "Subscript out of range"},
    {ERR_DUPLICATE_DEFINITION, "Duplicate definition"},
    {ERR_ILLEGAL_IN_DIRECT_MODE, "Illegal in direct mode"},
    {ERR_TYPE_MISMATCH, "Type mismatch"},
    {ERR_OUT_OF_STRING_SPACE, "Out of string space"},
    {ERR_STRING_FORMULA_TOO_COMPLEX, "String formula too complex"},
    {ERR_CANNOT_CONTINUE, "Cannot continue"},
    {ERR_FUNCTION_NOT_DEFINED, "Function not defined"},
    {ERR_NO_RESUME, "No RESUME"},
    {ERR_RESUME_WITHOUT_ERROR, "RESUME without error"},
    {ERR_DEVICE_TIMEOUT, "Device timeout"},
    {ERR_DEVICE_FAULT, "Device fault"},
    {ERR_FOR_WITHOUT_NEXT, "FOR without NEXT"},
    {ERR_OUT_OF_PAPER, "Out of paper"},
    {ERR_WHILE_WITHOUT_WEND, "WHILE without WEND"},
    {ERR_WEND_WITHOUT_WHILE, "WEND without WHILE"},
    {ERR_DUPLICATE_LABEL, "Duplicate label"},
    {ERR_SUBPROGRAM_NOT_DEFINED, "Subprogram not defined"},
    {ERR_ARGUMENT_COUNT_MISMATCH, "Argument-count mismatch"},
    {ERR_ARRAY_NOT_DEFINED, "Array not defined"},
    {ERR_VARIABLE_REQUIRED, "Variable required"},
    {ERR_FIELD_OVERFLOW, "FIELD overflow"},
    {ERR_INTERNAL, "Internal error"},
    {ERR_BAD_FILE_NAME_OR_NUMBER, "Bad file name or number"},
    {ERR_FILE_NOT_FOUND, "File not found"},
    {ERR_BAD_FILE_MODE, "Bad file mode"},
    {ERR_FILE_ALREADY_OPEN, "File already open"},
    {ERR_FIELD_STATEMENT_ACTIVE, "FIELD statement active"},
    {ERR_DEVICE_IO, "Device I/O error"},
    {ERR_FILE_ALREADY_EXISTS, "File already exists"},
    {ERR_BAD_RECORD_LENGTH, "Bad record length"},
    {ERR_DISK_FULL, "Disk full"},
    {ERR_INPUT_PAST_END_OF_FILE, "Input past end of file"},
    {ERR_BAD_RECORD_NUMBER, "Bad record number"},
    {ERR_BAD_FILE_NAME, "Bad file name"},
    {ERR_TOO_MANY_FILES, "Too many files"},
    {ERR_DEVICE_UNAVAILABLE, "Device unavailable"},
    {ERR_COMMUNICATION_BUFFER_OVERFLOW, "Communication-buffer overflow"},
    {ERR_PERMISSION_DENIED, "Permission denied"},
    {ERR_DISK_NOT_READY, "Disk not ready"},
    {ERR_DISK_MEDIA, "Disk-media error"},
    {ERR_FEATURE_UNAVAILABLE, "Feature unavailable"},
    {ERR_RENAME_ACROSS_DISKS, "Rename across disks"},
    {ERR_PATH_FILE_ACCESS, "Path/File access error"},
    {ERR_PATH_NOT_FOUND, "Path not found"},
    {ERR_INVALID_HANDLE, "Invalid handle"},
    {ERR_FUNCTION_UNAVAILABLE, "Function unavailable in TARNO"},
    {ERR_MEMORY_REGION_OUT_OF_RANGE, "Memory region out of range"},
    {ERR_INVALID_SIZE, "Invalid size"},
    {ERR_SOURCE_OUT_OF_RANGE, "Source memory region out of range"},
    {ERR_DESTINATION_OUT_OF_RANGE, "Destination memory region out of range"},
    {ERR_BOTH_REGIONS_OUT_OF_RANGE, "Source and destination memory regions out of range"},
    {ERR_SOURCE_FREED, "Source memory has been freed"},
    {ERR_DESTINATION_FREED, "Destination memory has been freed"},
    {ERR_MEMORY_ALREADY_FREED, "Memory already freed"},
    {ERR_MEMORY_FREED, "Memory has been freed"},
    {ERR_MEMORY_NOT_INITIALIZED, "Memory not initialized"},
    {ERR_SOURCE_NOT_INITIALIZED, "Source memory not initialized"},
    {ERR_DESTINATION_NOT_INITIALIZED, "Destination memory not initialized"},
    {ERR_BOTH_NOT_INITIALIZED, "Source and destination memory not initialized"},
    {ERR_BOTH_FREED, "Source and destination memory have been freed"},
};

// Errors that end the process as soon as they are raised, with their dialog text and caption.
struct CriticalError {
    ErrorCode code;
    const char* text;
    const char* caption;
};

// Consulted only after the out-of-memory range check. The missing-sub and missing-function entries
// share one text.
constexpr CriticalError CRITICAL_ERRORS[] = {
    {ERR_DIVISION_BY_ZERO, "Division by zero", "Critical Error"},
    {ERR_OUT_OF_STACK_SPACE, "Out of stack space", "Critical Error"},
    {ERR_CRITICAL_OUT_OF_MEMORY, "Out of memory", "Critical Error #1"},
    {ERR_LIBRARY_NOT_FOUND, "Cannot find dynamic library file", "Critical Error"},
    {ERR_LIBRARY_SUB_MISSING, "Sub/Function does not exist in dynamic library", "Critical Error"},
    {ERR_LIBRARY_FUNCTION_MISSING, "Sub/Function does not exist in dynamic library", "Critical Error"},
    {ERR_PATH_ILLEGAL, "Paths/Filename illegal in TARNO", "Critical Error"},
    {ERR_GL_OUTSIDE_SCOPE, "_GL command called outside of SUB _GL's scope", "Critical Error"},
    {ERR_END_IN_GL_SCOPE, "END/SYSTEM called within SUB _GL's scope", "Critical Error"},
};

// Errors from 300 to 313 are reported by the dialog as critical: an OK box,
// then the end of the process.
bool reported_as_critical(ErrorCode code) { return code >= ERR_MEMORY_REGION_OUT_OF_RANGE && code <= ERR_BOTH_FREED; }

}  // namespace

// Returns null when the code has no entry.
const char* rt_error_message(ErrorCode code) {
    for (const ErrorMessage& m : ERROR_MESSAGES) {
        if (m.code == code) return m.text;
    }
    return nullptr;
}

// The caption buffer must hold 32 bytes; snprintf truncates anything longer. A code in the table
// out-of-memory range shows its offset from 500, so 502 would give "Critical Error #2". On false,
// text and caption are left untouched.
bool rt_error_critical(ErrorCode code, const char** text, char* caption) {
    if (code >= ERR_TABLE_OUT_OF_MEMORY_FIRST && code <= ERR_TABLE_OUT_OF_MEMORY_LAST) {
        *text = "Out of memory";
        std::snprintf(caption, 32, "Critical Error #%d", static_cast<int>(code - 500));
        return true;
    }
    for (const CriticalError& c : CRITICAL_ERRORS) {
        if (c.code == code) {
            *text = c.text;
            std::snprintf(caption, 32, "%s", c.caption);
            return true;
        }
    }
    return false;
}

void rt_fatal(const char* text, const char* caption) {
    // Only the first critical error is shown; a second one raised meanwhile
    // on another thread waits for the process to end.
    static std::atomic<int> fatal_shown{0};
    // exchange lets exactly one caller through. Every later caller sleeps until the first one's
    // plat_exit ends the process.
    if (fatal_shown.exchange(1) != 0) {
        for (;;) plat_sleep_ms(1000);
    }
    // The process exits after the box whatever button is chosen, and also when the box could not
    // be shown.
    rt_message_box(text, caption, PLAT_MB_OK);
    plat_exit(0);
}

// Critical codes never return from here, even while another error is pending. Otherwise only the
// first error since the last check is kept. error_pending is stored before check_requested, so a
// program thread that sees the request also finds the error.
void rt_error(ErrorCode code) {
    const char* text = nullptr;
    char caption[32];
    if (rt_error_critical(code, &text, caption)) rt_fatal(text, caption);
    if (rt_error_pending()) return;  // the first error wins
    // Codes below 1 are reported as Illegal function call, since a zero value would read as "no
    // error pending".
    if (code < 1) code = ERR_ILLEGAL_FUNCTION_CALL;
    rt_control.error_pending.store(code);
    rt_control.check_requested.store(1);
}

// Clears the request first, so an error raised during the check sets it again and the next
// statement checks once more. While paused it polls every 10 ms, and once stopping begins the
// thread parks for good. Only after that does it report the error or dispatch events.
void rt_check_statement(uint32_t line) {
    rt_control.check_requested.store(0);
    while (rt_paused() || rt_control.stopping.load() != 0) {
        if (rt_control.stopping.load() != 0) rt_park_program_thread();
        plat_sleep_ms(10);
    }
    if (rt_error_pending()) {
        rt_control.error_line.store(line);
        rt_report_error();
    } else {
        rt_dispatch_events();
    }
}

void rt_report_error() {
    ErrorCode code = rt_control.error_pending.load();
    bool critical = reported_as_critical(code);
    const char* message = rt_error_message(code);
    if (message == nullptr) message = "Unprintable error";

    std::string text = "Line:" + std::to_string(rt_control.error_line.load()) + "\n" + message;
    if (!critical) text += "\nContinue?";
    std::string caption =
        (critical ? "Critical Error #" : "Unhandled Error #") + std::to_string(static_cast<uint32_t>(code));

    if (critical) rt_fatal(text.c_str(), caption.c_str());

    // PLAT_MB_FAILED is not No, so a box that cannot be shown continues the program rather than
    // ending it.
    if (rt_message_box(text.c_str(), caption.c_str(), PLAT_MB_YES_NO) == PLAT_MB_RESULT_NO) {
        // The exit request is stored before parking, so whoever watches exit_requested sees it
        // once the program thread marks itself parked.
        rt_control.exit_requested.store(1);
        rt_park_program_thread();
    }
    // Yes, or a box that could not be shown: go on with the next statement.
    rt_control.error_pending.store(0);
}
