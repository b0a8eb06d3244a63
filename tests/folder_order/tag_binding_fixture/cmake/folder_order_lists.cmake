# The feature folders of the fixture.
set(VANTREL_FEATURE_FOLDERS forms displays)
