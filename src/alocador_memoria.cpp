// The programs allocate through jemalloc, which reads its settings at start from
// this symbol. A million-comment table is a gigabyte of small cells built at
// once; on 4 KB pages its page faults and TLB misses took half of a whole load.
// Huge pages, where the system grants them on request, more than halve the load,
// and every stage built on it gains.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:auto";
}
