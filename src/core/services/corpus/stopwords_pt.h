#pragma once
// The Brazilian Portuguese function words the exploratory analysis leaves out
// by default: without them the most frequent "terms" of any corpus are "é, a,
// o, e". The researcher sees the list in the stop-word field and may edit it.
#include <string>
#include <vector>

namespace corvela {

// Articles, prepositions and their contractions, pronouns, conjunctions, the
// forms of ser, estar, ter and haver, and common adverbs, in lower case.
const std::vector<std::string>& STOPWORDS_PT_BR();

// The list as the stop-word field shows it: "a, à, ao, …".
std::string stopwords_pt_br_em_texto();

}  // namespace corvela
