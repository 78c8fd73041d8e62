/* Grammar of the scene language. Every statement's action runs as soon as its last token has
   been read (each such state reduces without a lookahead), so actions follow file order and a
   syntax error leaves the statements before it in effect. */

%code top {
/* The parser's state and value stacks start with room for 200 entries, double when full and
   stop at 10000: a file may hold about 9,997 statements. */
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%code requires {
#include "scene/scene_value.h"
struct SceneParse;
}

%code {
#include "scene/scene_parser.h"
#include "scene/scene_scanner.h"

struct SceneParse {
    SceneScanner& scanner;
    SceneActions& actions;
};

static int scene_lex(SCENE_STYPE* value, SceneParse* parse);
static void scene_error(SceneParse* parse, const char* message);

// The actions, told the line of the statement they run for.
static SceneActions& act(SceneParse* parse) {
    parse->actions.setLine(parse->scanner.state().tokenLine());
    return parse->actions;
}
}

%define api.prefix {scene_}
%define api.token.prefix {SCENE_}
%define api.pure full
%define api.value.type {SceneValue}
%param {SceneParse* parse}
%expect 0

%token ROTATE 258 "rotate"
%token TRANSLATE 259 "translate"
%token SCALE 260 "scale"
%token ATTACH 261 "attach"
%token BODY 262 "body"
%token LPAREN 263 "("
%token RPAREN 264 ")"
%token LBRACE 265 "{"
%token RBRACE 266 "}"
%token COMMA 267 ","
%token TRUE 268 "true"
%token FALSE 269 "false"
%token EQUALS 270 "="
%token FIXED 271 "fixed"
%token MASS 272 "mass"
%token SEMICOLON 273 ";"
%token LIGHT 274 "light"
%token MAX_TIME_STEP 275 "maxTimeStep"
%token GRAVITY 276 "gravity"
%token PENETRATION_THRESHOLD 277 "penetrationThreshold"
%token VELOCITY_DAMPER 278 "velocityDamper"
%token INERTIAL_DAMPER 279 "inertialDamper"
%token FRICTION 280 "friction"
%token RESTITUTION 281 "restitution"
%token INPATH 282 "inpath"
%token REFRESH_RATE 283 "refreshRate"
%token NUMBER 284
%token STRING 285

%start scene

%%

scene: statements ;

statements: statement statements | %empty ;

statement:
    "{"  { act(parse).openFrame(); }
  | "}"  { act(parse).closeFrame(); }
  | "rotate" "(" NUMBER "," NUMBER "," NUMBER "," NUMBER ")" ";"
         { act(parse).rotate($3.number, $5.number, $7.number, $9.number); }
  | "scale" "(" NUMBER "," NUMBER "," NUMBER ")" ";"
         { act(parse).scale($3.number, $5.number, $7.number); }
  | "translate" "(" NUMBER "," NUMBER "," NUMBER ")" ";"
         { act(parse).translate($3.number, $5.number, $7.number); }
  | "body" "(" STRING ")" ";"   { act(parse).body(parse->scanner.text($3.string)); }
  | "attach" "(" STRING ")" ";" { act(parse).attach(parse->scanner.text($3.string)); }
  | simulationSetting
  | frameSetting
  ;

simulationSetting:
    "light" "(" NUMBER "," NUMBER "," NUMBER "," NUMBER "," NUMBER "," NUMBER ","
                NUMBER "," NUMBER "," NUMBER "," NUMBER ")" ";"
         {
             SceneLightValues light{{$3.number, $5.number, $7.number},
                                    {$9.number, $11.number, $13.number},
                                    {$15.number, $17.number, $19.number, $21.number}};
             act(parse).light(light);
         }
  | "maxTimeStep" "=" NUMBER ";"          { act(parse).maxTimeStep($3.number); }
  | "penetrationThreshold" "=" NUMBER ";" { act(parse).penetrationThreshold($3.number); }
  | "velocityDamper" "=" NUMBER ";"       { act(parse).velocityDamper($3.number); }
  | "inertialDamper" "=" NUMBER ";"       { act(parse).inertialDamper($3.number); }
  | "gravity" "=" "(" NUMBER "," NUMBER "," NUMBER ")" ";"
         { act(parse).gravity($4.number, $6.number, $8.number); }
  | "friction" "(" NUMBER "," NUMBER ")" "=" NUMBER ";"
         { act(parse).pairFriction($3.number, $5.number, $8.number); }
  | "restitution" "(" NUMBER "," NUMBER ")" "=" NUMBER ";"
         { act(parse).pairRestitution($3.number, $5.number, $8.number); }
  | "inpath" "=" STRING ";"        { act(parse).inpath(parse->scanner.text($3.string)); }
  | "refreshRate" "=" NUMBER ";"   { act(parse).refreshRate($3.number); }
  ;

frameSetting:
    "fixed" "=" truthValue ";"     { act(parse).fixed($3.truth); }
  | "friction" "=" NUMBER ";"      { act(parse).friction($3.number); }
  | "restitution" "=" NUMBER ";"   { act(parse).restitution($3.number); }
  | "mass" "=" NUMBER ";"          { act(parse).mass($3.number); }
  ;

truthValue:
    "true"   { $$.truth = 1; }
  | "false"  { $$.truth = 0; }
  | NUMBER   { $$.truth = $1.number != 0.0f ? 1 : 0; }
  ;

%%

static_assert(int{SCENE_ROTATE} == SceneRotate && int{SCENE_REFRESH_RATE} == SceneRefreshRate &&
                  int{SCENE_NUMBER} == SceneNumber && int{SCENE_STRING} == SceneString,
              "the scanner's token codes are the parser's");

static int scene_lex(SCENE_STYPE* value, SceneParse* parse) {
    return nextSceneToken(parse->scanner, *value);
}

static void scene_error(SceneParse* parse, const char* message) {
    parse->scanner.state().parserError(message, parse->scanner.tokenText());
}

ParseResult parseScene(SyntaxInput input, const std::string& fileName, SceneActions& actions,
                       Diagnostics& diagnostics) {
    SceneScanner scanner(input, fileName, diagnostics);
    SceneParse parse{scanner, actions};
    int result = scanner.state().failed() ? 1 : scene_parse(&parse);
    if (scanner.state().failed())
        return ParseResult::InputFailed;
    return result == 0 ? ParseResult::Accepted
           : result == 2 ? ParseResult::StackOverflow
                         : ParseResult::SyntaxError;
}
