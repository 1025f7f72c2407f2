#pragma once

#include <string>
#include <utility>
#include <variant>

namespace zn {

// An error of an expected failure: the system's code where it has one, and a text
// for the person who reads the message.
struct Error {
    unsigned code = 0;
    std::string text;
};

// A value or an Error; failures propagate by early return.
template <typename T>
class Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool Ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() { return std::get<0>(m_state); }
    const T& Value() const { return std::get<0>(m_state); }
    T* operator->() { return &Value(); }
    T& operator*() { return Value(); }
    const Error& Err() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_ok(false) {}

    bool Ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const Error& Err() const { return m_error; }

private:
    Error m_error;
    bool m_ok = true;
};

}  // namespace zn
