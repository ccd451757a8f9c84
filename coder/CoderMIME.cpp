/*
 * Sets up the Base64 encoder and decoder. Each PrepareComponent runs its base's first, then
 * installs the alphabet as an ASCII byte array and "=" as the fill; the decoder also copies the
 * table built during compilation.
 */
#include "CoderMIME.h"

namespace coder {
namespace {

constexpr TDecodeTable BuildMIMEDecodeTable() {
  TDecodeTable table{};
  TDecoder4to3::ConstructDecodeTable(Base64Alphabet, table);
  return table;
}

}  // namespace

constinit const TDecodeTable MIMEDecodeTable = BuildMIMEDecodeTable();

void TEncoderMIME::PrepareComponent() {
  TEncoder3to4::PrepareComponent();
  FCodingTable = TextToBytes(std::u16string(Base64Alphabet));
  FFillChar = Base64FillChar;
}

void TDecoderMIME::PrepareComponent() {
  TDecoder4to3::PrepareComponent();
  FDecodeTable = MIMEDecodeTable;
  FCodingTable = TextToBytes(std::u16string(Base64Alphabet));
  FFillChar = Base64FillChar;
}

}  // namespace coder
