#pragma once

// VTL_ADDRESS_SANITIZER is set in builds with the address sanitizer, which brings an allocator of
// its own and watches only the memory that allocator hands out.
#if defined(__SANITIZE_ADDRESS__)
#define VTL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VTL_ADDRESS_SANITIZER 1
#endif
#endif
