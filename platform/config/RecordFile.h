#pragma once
// Record files: a version text, a file type, then numbered records of typed elements
// (text, int, double, bytes), written and read in order.
//
// Layout (all numbers little-endian):
//   header  "QWMF" | uint16 format 1 | uint16 0 | int32 file type | uint32 n | n bytes version text
//   record  int32 number | uint32 element count | elements
//   element uint8 kind (1 text, 2 int, 3 double, 4 bytes) | uint64 length | payload
//           (text: UTF-8 bytes; int: int32; double: IEEE 754 binary64; bytes: as given)
//   end     "QEND" | uint32 record count
// A file is written whole on Close() (temporary file, then rename), so a reader never sees
// half a file; OpenForRead checks the whole structure first and refuses a file that is not
// a complete record file, reading nothing from it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/WinTypes.h"

class CQWMFile {
public:
    enum class ElementKind : std::uint8_t { Text = 1, Int = 2, Double = 3, Bytes = 4 };

    CQWMFile() = default;
    // A file opened for writing and not closed is discarded: leaving scope never writes.
    ~CQWMFile() = default;
    CQWMFile(const CQWMFile&) = delete;
    CQWMFile& operator=(const CQWMFile&) = delete;

    // Starts a new file; nothing touches the disk until Close().
    bool OpenForWrite(const std::filesystem::path& path, std::string_view version, int fileType);
    // Reads and checks the whole file; false with GetLastError() when it is missing or not one.
    bool OpenForRead(const std::filesystem::path& path);
    // Writing: replaces the file with what was written; false with GetLastError() on failure.
    // Reading: releases the file. Either way the object is closed afterwards.
    bool Close();
    bool IsOpen() const { return m_mode != Mode::Closed; }

    const std::string& GetVersion() const { return m_version; }
    int GetFileType() const { return m_fileType; }
    const std::string& GetLastError() const { return m_lastError; }

    // Writing, per record: number, elements, then WriteNextRecord.
    void SetRecordNumber(int number);
    void AddRecordElement(std::string_view text);
    void AddRecordElement(const char* text) { AddRecordElement(std::string_view(text ? text : "")); }
    void AddRecordElement(const std::string& text) { AddRecordElement(std::string_view(text)); }
    void AddRecordElement(int value);
    void AddRecordElement(double value);
    void AddRecordElement(const void* data, std::uint64_t length);
    bool WriteNextRecord();

    // Reading: 1 when a record was read, 0 at the end.
    int ReadNextRecord();
    int GetRecordNumber() const { return m_number; }
    int GetRecordElementCount() const { return static_cast<int>(m_elements.size()); }
    // False (and the target unchanged) when the index or the kind does not match.
    bool GetRecordElement(int index, std::string& text) const;
    bool GetRecordElement(int index, int& value) const;
    bool GetRecordElement(int index, double& value) const;
    bool GetRecordElement(int index, std::vector<BYTE>& bytes) const;
    bool GetRecordElementKind(int index, ElementKind& kind) const;

private:
    enum class Mode { Closed, Write, Read };
    struct Element {
        ElementKind kind;
        std::string payload;
    };

    const Element* ElementAt(int index, ElementKind kind) const;
    bool ParseRecord(std::size_t& pos, int& number, std::vector<Element>* elements);

    Mode m_mode = Mode::Closed;
    std::filesystem::path m_path;
    std::string m_version;
    int m_fileType = 0;
    std::string m_buffer;            // writing: the file so far; reading: the whole file
    std::size_t m_readPos = 0;       // reading: start of the next record
    std::size_t m_recordsEnd = 0;    // reading: where the end marker starts
    std::uint32_t m_recordCount = 0;  // writing: records written
    int m_number = 0;                 // the current record's number
    std::vector<Element> m_elements;  // the current record's elements
    std::string m_lastError;
};
