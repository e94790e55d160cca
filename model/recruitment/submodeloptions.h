#ifndef YB_MODEL_RECRUITMENT_SUBMODELOPTIONS_H
#define YB_MODEL_RECRUITMENT_SUBMODELOPTIONS_H

// The options of a recruitment submodel. No strategy of this build has one,
// so the record carries nothing and nothing reads it.
class SubmodelOptions
{
};

#endif
