// The abstract encoder and decoder, and their class-level operations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "coder/BaseComponent.h"
#include "coder/CoderGlobal.h"
#include "coder/TextStreams.h"
#include "platform/Strings.h"

namespace coder {

using platform::TStrings;

class TEncoder;
class TDecoder;

// The class of an encoder: the operations called on the class rather than on
// an instance. Each makes a fresh instance of exactly that class, with no
// owner, and releases it before returning, also when it raises. No encoding
// means the shared 8-bit encoding.
class TEncoderClass {
 public:
  using Instance = TEncoder;
  using Factory = TEncoder* (*)(TComponent* AOwner);
  explicit TEncoderClass(Factory AFactory) : FFactory(AFactory) {}

  std::unique_ptr<TEncoder> Create() const;

  std::u16string EncodeString(std::u16string_view AIn,
                              const TextEncodingRef& AByteEncoding = {}) const;
  void EncodeString(std::u16string_view AIn, TStrings* ADestStrings,
                    const TextEncodingRef& AByteEncoding = {}) const;
  void EncodeString(std::u16string_view AIn, TStream* ADestStream,
                    const TextEncodingRef& AByteEncoding = {}) const;

  std::u16string EncodeBytes(const TBytes& ABytes) const;
  void EncodeBytes(const TBytes& ABytes, TStrings* ADestStrings) const;
  void EncodeBytes(const TBytes& ABytes, TStream* ADestStream) const;

  std::u16string EncodeStream(TStream* ASrcStream, std::int32_t ABytes = -1) const;
  void EncodeStream(TStream* ASrcStream, TStrings* ADestStrings, std::int32_t ABytes = -1) const;
  void EncodeStream(TStream* ASrcStream, TStream* ADestStream, std::int32_t ABytes = -1) const;

 private:
  Factory FFactory;
};

// Turns bytes into text. Concrete encoders supply the stream-to-stream
// `Encode`; every other form is built on it.
class TEncoder : public TBaseComponent {
 public:
  using TBaseComponent::TBaseComponent;

  static TEncoder* Create(TComponent* AOwner) { return Make<TEncoder>(AOwner); }
  static std::unique_ptr<TEncoder> Create() {
    return std::unique_ptr<TEncoder>(Make<TEncoder>(nullptr));
  }
  static const TEncoderClass& Class();
  virtual const TEncoderClass& ClassType() const { return Class(); }

  // The text of the bytes from the stream's position, `ABytes` of them (-1:
  // to the end), leaving the stream after the last byte read.
  std::u16string Encode(TStream* ASrcStream, std::int32_t ABytes = -1);
  // The same text, written into `ADestText` in place of what it held: the
  // virtual Encode onto a TTextWriteStream.
  void Encode(TStream* ASrcStream, ITextBuffer& ADestText, std::int32_t ABytes = -1);
  // The same text, one byte per character.
  void Encode(TStream* ASrcStream, ILatin1TextBuffer& ADestText, std::int32_t ABytes = -1);
  // Writes the encoded bytes to `ADestStream` at its position. Raises
  // EAbstractError here.
  virtual void Encode(TStream* ASrcStream, TStream* ADestStream, std::int32_t ABytes = -1);
  // Replaces the lines of `ADestStrings` with the encoded text.
  void Encode(TStream* ASrcStream, TStrings* ADestStrings, std::int32_t ABytes = -1);

  std::u16string Encode(std::u16string_view AIn, const TextEncodingRef& AByteEncoding = {});
  void Encode(std::u16string_view AIn, TStrings* ADestStrings,
              const TextEncodingRef& AByteEncoding = {});
  void Encode(std::u16string_view AIn, TStream* ADestStream,
              const TextEncodingRef& AByteEncoding = {});
};

// The class of a decoder; see TEncoderClass.
class TDecoderClass {
 public:
  using Instance = TDecoder;
  using Factory = TDecoder* (*)(TComponent* AOwner);
  explicit TDecoderClass(Factory AFactory) : FFactory(AFactory) {}

  std::unique_ptr<TDecoder> Create() const;

  // Writes the bytes decoded from `AIn` into `ADestStream` at its position.
  void DecodeStream(platform::TTextView AIn, TStream* ADestStream) const;
  std::u16string DecodeString(std::u16string_view AIn,
                              const TextEncodingRef& AByteEncoding = {}) const;
  TBytes DecodeBytes(std::u16string_view AIn) const;

 private:
  Factory FFactory;
};

// Turns text into bytes. Calling order: DecodeBegin, any number of Decode,
// DecodeEnd. Concrete decoders supply the stream form of `Decode`.
class TDecoder : public TBaseComponent {
 public:
  using TBaseComponent::TBaseComponent;

  static TDecoder* Create(TComponent* AOwner) { return Make<TDecoder>(AOwner); }
  static std::unique_ptr<TDecoder> Create() {
    return std::unique_ptr<TDecoder>(Make<TDecoder>(nullptr));
  }
  static const TDecoderClass& Class();
  virtual const TDecoderClass& ClassType() const { return Class(); }

  virtual void DecodeBegin(TStream* ADestStream) { FStream = ADestStream; }
  virtual void DecodeEnd() { FStream = nullptr; }
  // Reads `ABytes` (-1: to the end) from the stream's position and writes the
  // decoded bytes to the destination, when one is set. Raises EAbstractError
  // here.
  virtual void Decode(TStream* ASrcStream, std::int32_t ABytes = -1);
  // Decodes the text, one byte per character through the 8-bit encoding: the
  // stream form of Decode on a TTextReadStream of the text.
  void Decode(platform::TTextView AIn);

 protected:
  // The destination between DecodeBegin and DecodeEnd; not owned.
  TStream* FStream = nullptr;
};

}  // namespace coder
