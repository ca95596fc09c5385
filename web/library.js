// Runtime functions the program's libraries call from their own JavaScript (SDL's Web Audio
// output resumes its context at the first touch or key), kept in the build through this entry.
mergeInto(LibraryManager.library, {
  sr_page_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  sr_page_runtime: function () {},
});
