// The door's own platform header: never the kit's.
#error "the door's own src/platform/platform.h was included in place of the kit's"
