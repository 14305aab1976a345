// Runtime errors: raising (rt_error), the per-statement check, the error
// dialog and the critical errors that end the process at once.
#pragma once
#include <cstdint>

using ErrorCode = int32_t;

// Ordinary error codes (the error dialog's message table).
constexpr ErrorCode ERR_NEXT_WITHOUT_FOR = 1;
constexpr ErrorCode ERR_SYNTAX = 2;
constexpr ErrorCode ERR_RETURN_WITHOUT_GOSUB = 3;
constexpr ErrorCode ERR_OUT_OF_DATA = 4;
constexpr ErrorCode ERR_ILLEGAL_FUNCTION_CALL = 5;
constexpr ErrorCode ERR_OVERFLOW = 6;
constexpr ErrorCode ERR_OUT_OF_MEMORY = 7;
constexpr ErrorCode ERR_LABEL_NOT_DEFINED = 8;
constexpr ErrorCode ERR_SUBSCRIPT_OUT_OF_RANGE = 9;
constexpr ErrorCode ERR_DUPLICATE_DEFINITION = 10;
constexpr ErrorCode ERR_ILLEGAL_IN_DIRECT_MODE = 12;
constexpr ErrorCode ERR_TYPE_MISMATCH = 13;
constexpr ErrorCode ERR_OUT_OF_STRING_SPACE = 14;
constexpr ErrorCode ERR_STRING_FORMULA_TOO_COMPLEX = 16;
constexpr ErrorCode ERR_CANNOT_CONTINUE = 17;
constexpr ErrorCode ERR_FUNCTION_NOT_DEFINED = 18;
constexpr ErrorCode ERR_NO_RESUME = 19;
constexpr ErrorCode ERR_RESUME_WITHOUT_ERROR = 20;
constexpr ErrorCode ERR_DEVICE_TIMEOUT = 24;
constexpr ErrorCode ERR_DEVICE_FAULT = 25;
constexpr ErrorCode ERR_FOR_WITHOUT_NEXT = 26;
constexpr ErrorCode ERR_OUT_OF_PAPER = 27;
constexpr ErrorCode ERR_WHILE_WITHOUT_WEND = 29;
constexpr ErrorCode ERR_WEND_WITHOUT_WHILE = 30;
constexpr ErrorCode ERR_DUPLICATE_LABEL = 33;
constexpr ErrorCode ERR_SUBPROGRAM_NOT_DEFINED = 35;
constexpr ErrorCode ERR_ARGUMENT_COUNT_MISMATCH = 37;
constexpr ErrorCode ERR_ARRAY_NOT_DEFINED = 38;
constexpr ErrorCode ERR_VARIABLE_REQUIRED = 40;
constexpr ErrorCode ERR_FIELD_OVERFLOW = 50;
constexpr ErrorCode ERR_INTERNAL = 51;
constexpr ErrorCode ERR_BAD_FILE_NAME_OR_NUMBER = 52;
constexpr ErrorCode ERR_FILE_NOT_FOUND = 53;
constexpr ErrorCode ERR_BAD_FILE_MODE = 54;
constexpr ErrorCode ERR_FILE_ALREADY_OPEN = 55;
constexpr ErrorCode ERR_FIELD_STATEMENT_ACTIVE = 56;
constexpr ErrorCode ERR_DEVICE_IO = 57;
constexpr ErrorCode ERR_FILE_ALREADY_EXISTS = 58;
constexpr ErrorCode ERR_BAD_RECORD_LENGTH = 59;
constexpr ErrorCode ERR_DISK_FULL = 61;
constexpr ErrorCode ERR_INPUT_PAST_END_OF_FILE = 62;
constexpr ErrorCode ERR_BAD_RECORD_NUMBER = 63;
constexpr ErrorCode ERR_BAD_FILE_NAME = 64;
constexpr ErrorCode ERR_TOO_MANY_FILES = 67;
constexpr ErrorCode ERR_DEVICE_UNAVAILABLE = 68;
constexpr ErrorCode ERR_COMMUNICATION_BUFFER_OVERFLOW = 69;
constexpr ErrorCode ERR_PERMISSION_DENIED = 70;
constexpr ErrorCode ERR_DISK_NOT_READY = 71;
constexpr ErrorCode ERR_DISK_MEDIA = 72;
constexpr ErrorCode ERR_FEATURE_UNAVAILABLE = 73;
constexpr ErrorCode ERR_RENAME_ACROSS_DISKS = 74;
constexpr ErrorCode ERR_PATH_FILE_ACCESS = 75;
constexpr ErrorCode ERR_PATH_NOT_FOUND = 76;
constexpr ErrorCode ERR_INVALID_HANDLE = 258;
constexpr ErrorCode ERR_FUNCTION_UNAVAILABLE = 262;
constexpr ErrorCode ERR_MEMORY_REGION_OUT_OF_RANGE = 300;
constexpr ErrorCode ERR_INVALID_SIZE = 301;
constexpr ErrorCode ERR_SOURCE_OUT_OF_RANGE = 302;
constexpr ErrorCode ERR_DESTINATION_OUT_OF_RANGE = 303;
constexpr ErrorCode ERR_BOTH_REGIONS_OUT_OF_RANGE = 304;
constexpr ErrorCode ERR_SOURCE_FREED = 305;
constexpr ErrorCode ERR_DESTINATION_FREED = 306;
constexpr ErrorCode ERR_MEMORY_ALREADY_FREED = 307;
constexpr ErrorCode ERR_MEMORY_FREED = 308;
constexpr ErrorCode ERR_MEMORY_NOT_INITIALIZED = 309;
constexpr ErrorCode ERR_SOURCE_NOT_INITIALIZED = 310;
constexpr ErrorCode ERR_DESTINATION_NOT_INITIALIZED = 311;
constexpr ErrorCode ERR_BOTH_NOT_INITIALIZED = 312;
constexpr ErrorCode ERR_BOTH_FREED = 313;

// Critical error codes: a box with OK, then the end of the process.
constexpr ErrorCode ERR_DIVISION_BY_ZERO = 11;
constexpr ErrorCode ERR_OUT_OF_STACK_SPACE = 256;
constexpr ErrorCode ERR_CRITICAL_OUT_OF_MEMORY = 257;
constexpr ErrorCode ERR_LIBRARY_NOT_FOUND = 259;
constexpr ErrorCode ERR_LIBRARY_SUB_MISSING = 260;
constexpr ErrorCode ERR_LIBRARY_FUNCTION_MISSING = 261;
constexpr ErrorCode ERR_PATH_ILLEGAL = 263;
constexpr ErrorCode ERR_GL_OUTSIDE_SCOPE = 270;
constexpr ErrorCode ERR_END_IN_GL_SCOPE = 271;
// 502 to 518: a runtime table cannot grow ("Critical Error #" and the code
// minus 500). The tables that raise theirs:
constexpr ErrorCode ERR_TABLE_OUT_OF_MEMORY_FIRST = 502;
constexpr ErrorCode ERR_TABLE_OUT_OF_MEMORY_LAST = 518;
constexpr ErrorCode ERR_IMAGE_TABLE_FULL = 502;       // the image table's records
constexpr ErrorCode ERR_IMAGE_FREE_LIST_FULL = 503;   // the image table's freed indices
constexpr ErrorCode ERR_VARIABLE_STORAGE_FULL = 504;  // the variable storage block
constexpr ErrorCode ERR_STRING_POOL_FULL = 508;       // the string records' pool
constexpr ErrorCode ERR_DATA_STRING_LIST_FULL = 509;  // the data block's string list
constexpr ErrorCode ERR_MAIN_STRING_LIST_FULL = 510;  // the main string space's list
constexpr ErrorCode ERR_TEMP_LIST_FULL = 511;         // the temporary strings' list
constexpr ErrorCode ERR_MAIN_SPACE_FULL = 512;        // the main string space (or a string too long)
constexpr ErrorCode ERR_DATA_BLOCK_FULL = 513;        // the data block's string bytes
constexpr ErrorCode ERR_DATA_DESCRIPTOR_FULL = 514;   // a data-block string's descriptor
constexpr ErrorCode ERR_FIXED_DESCRIPTOR_FULL = 515;  // a fixed-length string's descriptor
constexpr ErrorCode ERR_LINE_INPUT_COPY_FULL = 516;   // line input's copy of the page at the start
constexpr ErrorCode ERR_LINE_INPUT_CLEAN_FULL = 517;  // line input's clean copy of the page

// Raise an error. Ordinary codes are held in error_pending (the first one
// wins, codes below 1 become ERR_ILLEGAL_FUNCTION_CALL); critical codes end
// the process.
void rt_error(ErrorCode code);

// Show a system-modal box with an OK button, then end the process with status 0.
[[noreturn]] void rt_fatal(const char* text, const char* caption);

// Called on the program thread after a statement when check_requested is set,
// and with line 0 on every slice of the runtime's own waits.
void rt_check_statement(uint32_t line);

// The error dialog (only rt_check_statement calls it).
void rt_report_error();

// Services pending event traps (only rt_check_statement calls it).
void rt_dispatch_events();

// Message text of an ordinary error code, or nullptr when the table has no row.
const char* rt_error_message(ErrorCode code);

// True when rt_error treats the code as critical; fills its text and caption.
// The caption buffer must hold at least 32 bytes.
bool rt_error_critical(ErrorCode code, const char** text, char* caption);
