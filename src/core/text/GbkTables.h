#pragma once

#include <QtGlobal>

namespace velmora {

// Code page 936 as lookup tables, generated at build time (src/tools/MakeGbkTables.cpp) from the
// system's GBK converter, so that the program and the converter agree exactly and no start pays
// for building them.
namespace Gbk::Tables {

inline constexpr char16_t Invalid = 0xFFFF; // the pair is not GBK: "?" for the lead byte, then the trail byte
inline constexpr char16_t InvalidPair = 0xFFFE; // the pair is not GBK: one "?" for both bytes
inline constexpr int FirstLead = 0x81;
inline constexpr int LeadCount = 0xFF - FirstLead; // 0x81 to 0xFE
inline constexpr int FirstTrail = 0x40;
inline constexpr int TrailCount = 0xFF - FirstTrail; // 0x40 to 0xFE

// What a byte that is not a lead byte decodes to.
extern const char16_t Single[256];
// What a lead-trail pair decodes to, at (lead - FirstLead) * TrailCount + (trail - FirstTrail).
extern const char16_t Pairs[LeadCount * TrailCount];
// A character of the basic plane encoded: one byte (< 0x100) or a lead-trail pair; "?" without a form.
extern const quint16 Encoded[0x10000];

} // namespace Gbk::Tables

} // namespace velmora
