#pragma once
// The framework's exception family. Workers catch CException by its base and
// show GetErrorMessage() after their own prefix, so every raise carries a text.
#include <exception>
#include <string>

class CException : public std::exception {
public:
    explicit CException(std::string message = {}) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }
    const std::string& GetErrorMessage() const noexcept { return m_message; }

private:
    std::string m_message;
};

// Raised on an index outside its range, as the framework's arrays do.
class CInvalidArgException : public CException {
public:
    explicit CInvalidArgException(std::string message = "invalid argument")
        : CException(std::move(message)) {}
};

// Raised when text cannot be converted between UTF-8 and code page 936.
class CEncodingException : public CException {
public:
    using CException::CException;
};

// Raised by file operations of the platform layer.
class CFileException : public CException {
public:
    using CException::CException;
};

// Throws CInvalidArgException naming what was out of range.
[[noreturn]] void ThrowInvalidArg(const char* what, long long index, long long size);

// Checks 0 <= index < size.
inline void CheckIndex(const char* what, long long index, long long size) {
    if (index < 0 || index >= size) ThrowInvalidArg(what, index, size);
}
