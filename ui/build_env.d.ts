// The constants ui/build_info.ts defines for every build and test run.
declare const __VEYDRA_VERSION__: string;
declare const __VEYDRA_DEMO__: boolean;
declare const __VEYDRA_SEED_DEMO_DATA__: boolean;
declare const __VEYDRA_BUILTIN_DATA__: boolean;
