#pragma once

// A settings record written from its offsets alone, to hold a plug-in's InitParams
// against: every byte zero until a value is put at its offset. Beside it, the record a
// driver writes itself and a record's bytes.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace zn::effects::testing {

class FxRecordImage {
public:
    explicit FxRecordImage(std::size_t size) : m_bytes(size, 0) {}

    template <typename T>
    void Put(std::size_t offset, T value) {
        std::memcpy(m_bytes.data() + offset, &value, sizeof value);
    }
    // Floats one after another from offset.
    void Floats(std::size_t offset, std::initializer_list<float> values) {
        for (float v : values) {
            Put(offset, v);
            offset += sizeof v;
        }
    }
    // The characters without their terminator (the bytes after them stay zero).
    void Text(std::size_t offset, const char* text) { std::memcpy(m_bytes.data() + offset, text, std::strlen(text)); }

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    // The image as the record type.
    template <typename Record>
    Record As() const {
        Record record;
        std::memcpy(&record, m_bytes.data(), sizeof record);
        return record;
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The record a driver's InitParams writes (no flags), without a host.
template <typename Params, typename Driver>
Params FxDriverDefaults() {
    Params p;
    Driver driver;
    driver.InitParams(&p.header, nullptr);
    return p;
}

// A record's bytes, its header included.
template <typename Record>
std::vector<std::uint8_t> FxRecordBytes(const Record& record) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return {bytes, bytes + sizeof record};
}

}  // namespace zn::effects::testing
