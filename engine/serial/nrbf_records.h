#pragma once
// Record type codes of the stream format, shared by the reader and the writer.

#include <cstdint>

namespace engine::nrbf {

enum RecordType : std::uint8_t {
  kSerializedStreamHeader = 0x00,
  kClassWithId = 0x01,
  kSystemClassWithMembers = 0x02,
  kClassWithMembers = 0x03,
  kSystemClassWithMembersAndTypes = 0x04,
  kClassWithMembersAndTypes = 0x05,
  kObjectString = 0x06,
  kBinaryArray = 0x07,
  kMemberPrimitiveTyped = 0x08,
  kMemberReference = 0x09,
  kObjectNull = 0x0A,
  kMessageEnd = 0x0B,
  kBinaryLibrary = 0x0C,
  kObjectNullMultiple256 = 0x0D,
  kObjectNullMultiple = 0x0E,
  kArraySinglePrimitive = 0x0F,
  kArraySingleObject = 0x10,
  kArraySingleString = 0x11,
};

}  // namespace engine::nrbf
