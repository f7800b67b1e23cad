// Which triangle fill served a workload: the context's triangleFill slot,
// named through the driver module's own symbol table (its procedures are not
// exported).
#pragma once
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "loader/loader.h"
#include "rendering_context.h"

namespace bench {

// Turns the address of the triangle fill installed in the current context into a short printable
// name. fillInUse finds the context through the loader's current table and passes its fill pointer
// to procedureName, which asks the dynamic linker first and falls back to reading the symbol table
// in the module's file. Either way the symbol is demangled and cut down to the bare function name.
// A missing context or symbol gives "unknown" rather than a failure.
inline std::string shortFillName(const std::string& demangled) {
  std::string name = demangled;
  size_t open = name.find('(');
  if (open != std::string::npos) name.erase(open);
  if (name.rfind("void ", 0) == 0) name.erase(0, 5);
  // A member of a keyed family carries its key in two hexadecimal digits.
  size_t angle = name.find('<');
  if (angle == std::string::npos) return name;
  std::string base = name.substr(0, angle);
  const char* argument = name.c_str() + angle + 1;
  if (*argument < '0' || *argument > '9') return base;
  char hex[8];
  // strtoul stops at the first character that is no digit, so a suffix does no harm: "fill<26u>"
  // becomes "fill1A".
  std::snprintf(hex, sizeof hex, "%02lX", std::strtoul(argument, nullptr, 0));
  return base + hex;
}

inline std::string demangle(const char* symbol) {
  int status = 0;
  char* text = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
  // On failure the raw symbol is returned, and free then gets a null pointer, which it ignores.
  std::string result = status == 0 && text ? text : symbol;
  std::free(text);
  return result;
}

inline std::string localSymbolAt(const char* path, uintptr_t offset) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (image.size() < sizeof(Elf64_Ehdr)) return {};
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64) return {};
  if (header->e_shoff + static_cast<size_t>(header->e_shnum) * sizeof(Elf64_Shdr) > image.size()) return {};
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    // Local functions appear in SHT_SYMTAB, not in the dynamic table; sh_link is the index of the
    // section holding its strings.
    if (sections[i].sh_type != SHT_SYMTAB || sections[i].sh_link >= header->e_shnum) continue;
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    if (sections[i].sh_offset + sections[i].sh_size > image.size() || strings.sh_offset + strings.sh_size > image.size())
      return {};
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
    size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (size_t s = 0; s < count; ++s) {
      const Elf64_Sym& sym = symbols[s];
      if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_name >= strings.sh_size) continue;
      // A symbol of size 0 counts as one byte long, so its exact address still matches.
      if (offset >= sym.st_value && offset < sym.st_value + std::max<Elf64_Xword>(sym.st_size, 1))
        return image.data() + strings.sh_offset + sym.st_name;
    }
  }
  return {};
}

inline std::string procedureName(const void* procedure) {
  Dl_info info{};
  if (!dladdr(procedure, &info) || !info.dli_fname) return "unknown";
  // dladdr reports the nearest exported symbol at or below the address, which may be another
  // function, so its name counts only when the addresses are equal.
  if (info.dli_sname && info.dli_saddr == procedure) return shortFillName(demangle(info.dli_sname));
  std::string symbol = localSymbolAt(info.dli_fname, reinterpret_cast<uintptr_t>(procedure) -
                                                          reinterpret_cast<uintptr_t>(info.dli_fbase));
  return symbol.empty() ? "unknown" : shortFillName(demangle(symbol.c_str()));
}

// The loader's current table is the dispatchTable of the current context.
inline const RenderingContext* currentContext() {
  static RenderingContext probe;
  const void* table = loaderCurrentTable();
  if (!table) return nullptr;
  // The member's offset is measured on a real object; taking it from the table's address gives the
  // start of the enclosing context.
  ptrdiff_t offset = reinterpret_cast<const char*>(&probe.dispatchTable) - reinterpret_cast<const char*>(&probe);
  return reinterpret_cast<const RenderingContext*>(static_cast<const char*>(table) - offset);
}

inline std::string fillInUse() {
  const RenderingContext* ctx = currentContext();
  if (!ctx) return "unknown";
  if (!ctx->triangleFill) return "none";
  std::string name = procedureName(reinterpret_cast<const void*>(ctx->triangleFill));
  // A wrapper is shown with the fill saved behind it, as "outer > inner".
  if (ctx->savedTriangleFill && name.find("Wrapper") != std::string::npos)
    name += " > " + procedureName(reinterpret_cast<const void*>(ctx->savedTriangleFill));
  return name;
}

}  // namespace bench
