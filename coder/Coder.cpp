/*
 * Builds every non-virtual form of encoding and decoding on the single virtual stream form. Text
 * input is first written into a memory stream through a byte encoding, and byte arrays are copied
 * into one. Text output is collected through a TTextWriteStream, or through a memory stream loaded
 * into TStrings. The class objects make a fresh unowned instance per call through their factory
 * and hold it in a unique_ptr, so it is destroyed on return or on an exception. Decoding through
 * the class wraps Decode between DecodeBegin and DecodeEnd.
 */
#include "Coder.h"

#include "coder/StreamHelper.h"
#include "platform/Errors.h"
#include "platform/MemoryStream.h"

namespace coder {
namespace {

using platform::TMemoryStream;

// The coders' own default: no encoding given means the 8-bit encoding.
TextEncodingRef OrEightBit(const TextEncodingRef& AByteEncoding) {
  // An empty reference selects the shared 8-bit encoding, so the `{}` defaults of the header land
  // here.
  return AByteEncoding ? AByteEncoding : Encoding8Bit();
}

// Fills a fresh memory stream with the text's bytes, and rewinds it.
void Fill(TMemoryStream& stream, std::u16string_view AIn, const TextEncodingRef& AByteEncoding) {
  WriteTextToStream(&stream, AIn, OrEightBit(AByteEncoding));
  // The encoders read from the stream's position, so without the rewind they would find no bytes.
  stream.SetPosition(0);
}

// Fills a fresh memory stream with the whole array, and rewinds it.
void Fill(TMemoryStream& stream, const TBytes& ABytes) {
  TStreamHelper::Write(&stream, ABytes);
  stream.SetPosition(0);
}

}  // namespace

// ---- TEncoder ----

const TEncoderClass& TEncoder::Class() {
  // The unary plus turns the captureless lambda into the plain function pointer that Factory
  // expects. The static object is built once, on the first call.
  static const TEncoderClass meta(+[](TComponent* AOwner) { return Create(AOwner); });
  return meta;
}

std::u16string TEncoder::Encode(TStream* ASrcStream, std::int32_t ABytes) {
  std::u16string text;
  TStringTextBuffer buffer(text);
  // Goes through the text-buffer form, which wraps the buffer in a TTextWriteStream and calls the
  // virtual stream Encode.
  Encode(ASrcStream, buffer, ABytes);
  return text;
}

void TEncoder::Encode(TStream* ASrcStream, ITextBuffer& ADestText, std::int32_t ABytes) {
  TTextWriteStream encoded(ADestText);
  Encode(ASrcStream, &encoded, ABytes);
}

void TEncoder::Encode(TStream* ASrcStream, ILatin1TextBuffer& ADestText, std::int32_t ABytes) {
  TTextWriteStream encoded(ADestText);
  Encode(ASrcStream, &encoded, ABytes);
}

void TEncoder::Encode(TStream*, TStream*, std::int32_t) { throw platform::EAbstractError(); }

void TEncoder::Encode(TStream* ASrcStream, TStrings* ADestStrings, std::int32_t ABytes) {
  // Clearing before encoding leaves the strings empty even when Encode raises.
  ADestStrings->Clear();
  TMemoryStream encoded;
  Encode(ASrcStream, &encoded, ABytes);
  // Encoding leaves the position at the end; loading must start from the first byte.
  encoded.SetPosition(0);
  ADestStrings->LoadFromStream(encoded);
}

std::u16string TEncoder::Encode(std::u16string_view AIn, const TextEncodingRef& AByteEncoding) {
  // Empty text returns without creating a stream or calling Encode. The TStrings and TStream forms
  // below have no such shortcut.
  if (AIn.empty()) return {};
  TMemoryStream source;
  Fill(source, AIn, AByteEncoding);
  return Encode(&source, -1);
}

void TEncoder::Encode(std::u16string_view AIn, TStrings* ADestStrings,
                      const TextEncodingRef& AByteEncoding) {
  TMemoryStream source;
  Fill(source, AIn, AByteEncoding);
  Encode(&source, ADestStrings, -1);
}

void TEncoder::Encode(std::u16string_view AIn, TStream* ADestStream,
                      const TextEncodingRef& AByteEncoding) {
  TMemoryStream source;
  Fill(source, AIn, AByteEncoding);
  Encode(&source, ADestStream, -1);
}

// ---- TEncoderClass ----

std::unique_ptr<TEncoder> TEncoderClass::Create() const {
  // The null owner makes the unique_ptr the sole owner.
  return std::unique_ptr<TEncoder>(FFactory(nullptr));
}

std::u16string TEncoderClass::EncodeString(std::u16string_view AIn,
                                           const TextEncodingRef& AByteEncoding) const {
  // The temporary unique_ptr destroys the instance at the end of the statement, also when Encode
  // raises.
  return Create()->Encode(AIn, AByteEncoding);
}

void TEncoderClass::EncodeString(std::u16string_view AIn, TStrings* ADestStrings,
                                 const TextEncodingRef& AByteEncoding) const {
  Create()->Encode(AIn, ADestStrings, AByteEncoding);
}

void TEncoderClass::EncodeString(std::u16string_view AIn, TStream* ADestStream,
                                 const TextEncodingRef& AByteEncoding) const {
  Create()->Encode(AIn, ADestStream, AByteEncoding);
}

std::u16string TEncoderClass::EncodeBytes(const TBytes& ABytes) const {
  // An empty array returns before any encoder is made, leaving the destination untouched.
  if (ABytes.IsEmpty()) return {};
  TMemoryStream source;
  Fill(source, ABytes);
  return EncodeStream(&source, -1);
}

void TEncoderClass::EncodeBytes(const TBytes& ABytes, TStrings* ADestStrings) const {
  if (ABytes.IsEmpty()) return;
  TMemoryStream source;
  Fill(source, ABytes);
  EncodeStream(&source, ADestStrings, -1);
}

void TEncoderClass::EncodeBytes(const TBytes& ABytes, TStream* ADestStream) const {
  if (ABytes.IsEmpty()) return;
  TMemoryStream source;
  Fill(source, ABytes);
  EncodeStream(&source, ADestStream, -1);
}

std::u16string TEncoderClass::EncodeStream(TStream* ASrcStream, std::int32_t ABytes) const {
  // A null source gives empty text without creating an encoder.
  if (ASrcStream == nullptr) return {};
  return Create()->Encode(ASrcStream, ABytes);
}

void TEncoderClass::EncodeStream(TStream* ASrcStream, TStrings* ADestStrings,
                                 std::int32_t ABytes) const {
  if (ASrcStream == nullptr) return;
  Create()->Encode(ASrcStream, ADestStrings, ABytes);
}

void TEncoderClass::EncodeStream(TStream* ASrcStream, TStream* ADestStream,
                                 std::int32_t ABytes) const {
  if (ASrcStream == nullptr) return;
  Create()->Encode(ASrcStream, ADestStream, ABytes);
}

// ---- TDecoder ----

const TDecoderClass& TDecoder::Class() {
  static const TDecoderClass meta(+[](TComponent* AOwner) { return Create(AOwner); });
  return meta;
}

void TDecoder::Decode(TStream*, std::int32_t) { throw platform::EAbstractError(); }

void TDecoder::Decode(platform::TTextView AIn) {
  // Rejects text longer than kMaxCount before any stream is made.
  CheckSizeLimit(static_cast<std::int64_t>(AIn.size()), kMaxCount, "decode");
  TTextReadStream source(AIn);
  Decode(&source, -1);
}

// ---- TDecoderClass ----

std::unique_ptr<TDecoder> TDecoderClass::Create() const {
  return std::unique_ptr<TDecoder>(FFactory(nullptr));
}

void TDecoderClass::DecodeStream(platform::TTextView AIn, TStream* ADestStream) const {
  const std::unique_ptr<TDecoder> decoder = Create();
  // DecodeBegin runs outside the try, so if it raises, DecodeEnd is not called.
  decoder->DecodeBegin(ADestStream);
  try {
    decoder->Decode(AIn);
  } catch (...) {
    // Clears the destination before rethrowing; the unique_ptr then destroys the decoder.
    decoder->DecodeEnd();
    throw;
  }
  decoder->DecodeEnd();
}

std::u16string TDecoderClass::DecodeString(std::u16string_view AIn,
                                           const TextEncodingRef& AByteEncoding) const {
  TMemoryStream decoded;
  DecodeStream(AIn, &decoded);
  // Decoding leaves the position at the end of what it wrote.
  decoded.SetPosition(0);
  return ReadTextFromStream(&decoded, -1, OrEightBit(AByteEncoding));
}

TBytes TDecoderClass::DecodeBytes(std::u16string_view AIn) const {
  TMemoryStream decoded;
  DecodeStream(AIn, &decoded);
  decoded.SetPosition(0);
  TBytes bytes;
  TStreamHelper::ReadBytes(&decoded, bytes, -1, 0);
  return bytes;
}

}  // namespace coder
