/*
 * Turns the slot counts of a refused import into advice. It first tests each option alone, the
 * group's images with or without --force and the file's own section with --embed, and joins those
 * that fit into one sentence. Only when none fits does it add both kinds of room together and say
 * how many textures they would hold.
 */
#include "tools/venue_import/group_room.h"

#include <algorithm>

#include "tools/common/tool_args.h"

namespace {

// One name stands alone, two give "a and b", three "a, b and c"; an empty list gives "".
std::string Listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return out;
}

}  // namespace

std::string WhatMakesRoom(const GroupRoom& r) {
  const size_t shared = r.shared.size();
  auto imagesFit = [&](bool force) { return r.others <= r.freeImages + (force ? shared : 0); };
  // A negative keepOwn sets no limit on the section; from 0 up, the textures fit while others is
  // no more than it.
  const bool sectionFits = r.keepOwn < 0 || r.others <= static_cast<size_t>(r.keepOwn);
  const std::string forceText =
      "--force writes " + Listed(r.shared) +
      (shared == 1 ? ", which that group shows" : ", which those groups show") +
      " too: its faces that use " + (shared == 1 ? "it" : "them") + " then show this model's " +
      (r.others == 1 ? "texture" : "textures");
  const std::string sectionText =
      r.file + " holds " +
      (r.keepOwn <= 0 ? std::string("no textures")
                      : tool_args::Counted(static_cast<size_t>(r.keepOwn), "texture")) +
      " of its own and " + r.laterFiles + (r.laterFileCount == 1 ? " follows" : " follow") +
      " it, whose octree and vertex-array faces use texture slots as stored";
  std::vector<std::string> works;
  if (!r.embed) {
    // Relies on being asked after a refusal: it does not test whether the free images would do
    // without --force.
    if (!r.force && imagesFit(true)) works.push_back(forceText);
    if (sectionFits)
      works.push_back(
          "--embed puts the textures not named like the group's images into the file "
          "itself");
  } else {
    // With --embed given, leaving it out is the way to the group's images; --force is brought in
    // only when the free ones are too few.
    if (imagesFit(r.force))
      works.push_back("without --embed the textures take the group's free images");
    else if (!r.force && imagesFit(true))
      works.push_back("without --embed and with --force they take the group's images; " +
                      forceText);
  }
  if (!works.empty()) {
    std::string text = "What works: ";
    for (size_t k = 0; k < works.size(); ++k) text += (k == 0 ? "" : "; or ") + works[k];
    if (!r.embed && !sectionFits) text += "; --embed does not: " + sectionText;
    return text + ".";
  }
  // Neither alone fits them all: own textures and images named like the
  // group's together may.
  const size_t own = r.keepOwn >= 0 ? static_cast<size_t>(r.keepOwn) : 0;
  const size_t images = r.freeImages + shared;
  std::string text = "Neither --force nor --embed alone makes room: " + sectionText +
                     ", and its group has " + tool_args::Counted(r.freeImages, "free image") +
                     (shared > 0 ? " (" + std::to_string(images) + " with --force)" : "") + ". ";
  const std::string split =
      std::to_string(own) + " in its own section with --embed, " + std::to_string(images) +
      " named like the group's images" +
      (shared > 0 ? ", " + std::to_string(shared) + " of them with --force" : "");
  // With others 5, freeImages 2, one shared image and keepOwn 1, own is 1 and images 3. 5 exceeds
  // 4, so this is passed over, and with named 2 the limit given below is 2 + 1 + 3 = 6 textures.
  if (r.others <= own + images)
    return text + "It fits when some of the textures are named like the group's images: " + split +
           ".";
  return text + "Give the model at most " + tool_args::Counted(r.named + own + images, "texture") +
         " (" + split + "), or import it into another file of the list.";
}
