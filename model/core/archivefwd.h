#ifndef YB_MODEL_CORE_ARCHIVEFWD_H
#define YB_MODEL_CORE_ARCHIVEFWD_H

// What a class header needs to take part in the saved state without pulling
// Boost.Serialization into every file that includes it. A saved class declares
//
//   friend class boost::serialization::access;
//   template<class Archive> void serialize(Archive& ar, const unsigned int version);
//
// and defines serialize in its own model/state/<class>_archive.cpp, which
// includes model/state/archive.h and ends with YB_INSTANTIATE_ARCHIVES(Class).
namespace boost
{
namespace serialization
{
class access;
}
}

#endif
