#pragma once
// Owners of the values OLE automation hands around: a BSTR, and what a VARIANT holds.
#include <windows.h>
#include <oleauto.h>

#include <new>
#include <string>
#include <string_view>

#include "common/win/wide_string_win.h"

// Owns one BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const std::string& utf8) {
    const std::wstring wide = widen(utf8);
    value_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!value_) throw std::bad_alloc();
  }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(value_); }

  BSTR get() const { return value_; }
  BSTR* put() {
    SysFreeString(value_);
    value_ = nullptr;
    return &value_;
  }
  std::wstring_view view() const { return {value_, value_ ? SysStringLen(value_) : 0u}; }
  std::string utf8() const { return narrow(view()); }

 private:
  BSTR value_ = nullptr;
};

// Owns what a VARIANT holds.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { VariantClear(&value_); }
  VARIANT* put() {
    VariantClear(&value_);
    return &value_;
  }
  const VARIANT& get() const { return value_; }

 private:
  VARIANT value_;
};
